#pragma once

// What a widget paints as text, read back line by line: the widget is rendered onto a paint
// device whose engine keeps the text items and drops every other stroke. Items on one
// baseline make a line, left to right; separate items are joined by " | ", pieces of one text
// (a font fallback splits a run) without a separator.

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QStringList>
#include <QTextItem>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace zenta::test {

class MotorTextos : public QPaintEngine {
public:
    struct Item {
        QPointF posicao;
        double largura = 0;
        QString texto;
    };

    MotorTextos() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
    }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        itens.append({painter()->combinedTransform().map(p), item.width(), item.text()});
    }
    Type type() const override { return QPaintEngine::User; }

    QList<Item> itens;
};

class FolhaTextos : public QPaintDevice {
public:
    explicit FolhaTextos(QSize tamanho) : m_tamanho(tamanho) {}
    QPaintEngine* paintEngine() const override { return &m_motor; }
    const QList<MotorTextos::Item>& itens() const { return m_motor.itens; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
            return m_tamanho.width();
        case PdmHeight:
            return m_tamanho.height();
        case PdmWidthMM:
            return m_tamanho.width() * 254 / 960;
        case PdmHeightMM:
            return m_tamanho.height() * 254 / 960;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return std::numeric_limits<int>::max();
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(m);
        }
    }

private:
    QSize m_tamanho;
    mutable MotorTextos m_motor;
};

// The lines of text `widget` paints, top to bottom.
inline QStringList textosPintados(QWidget& widget) {
    FolhaTextos folha(widget.size().expandedTo(widget.minimumSize()));
    widget.render(&folha);
    std::map<long, QList<MotorTextos::Item>> linhas;
    for (const MotorTextos::Item& item : folha.itens())
        linhas[std::lround(item.posicao.y())].append(item);
    QStringList saida;
    for (auto& [y, itens] : linhas) {
        std::sort(itens.begin(), itens.end(),
                  [](const auto& a, const auto& b) { return a.posicao.x() < b.posicao.x(); });
        QString linha = itens.first().texto;
        for (qsizetype i = 1; i < itens.size(); ++i) {
            const double fim = itens[i - 1].posicao.x() + itens[i - 1].largura;
            linha +=
                (std::abs(itens[i].posicao.x() - fim) < 0.5 ? QString() : QStringLiteral(" | ")) +
                itens[i].texto;
        }
        saida << linha;
    }
    return saida;
}

} // namespace zenta::test
