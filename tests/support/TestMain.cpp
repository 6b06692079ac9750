/*
 * Prepares the environment and then runs GoogleTest; the variables must be set before QApplication
 * is constructed, because its constructor picks the platform plugin from them.
 */
#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <gtest/gtest.h>

// One Qt application object for every test binary: widgets tests run offscreen.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString dir = QDir::tempPath() + QStringLiteral("/zenta-xdg-runtime");
        QDir().mkpath(dir);
        // The runtime folder must be open to its owner only, or Qt complains about it.
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", dir.toLocal8Bit());
    }
    // Moves the writable standard locations to test folders, away from the user's own settings.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
