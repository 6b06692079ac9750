# Checks that includes follow the layers: run as `cmake -DROOT=<source> -P Camadas.cmake`.
# Each rule: the folders it covers, and a regular expression no include of theirs may match.
set(widgets "#include <Q(tWidgets|Widget|Dialog|MessageBox|Application|MainWindow|Label|PushButton|TableView|LineEdit|PlainTextEdit|DateEdit|ComboBox|CheckBox|Menu|PrintPreviewWidget)>")
set(passos "#include \"(station/caixa/)?(Passo[A-Za-z]*|RegistroCaixa|ConsultasCaixa|EtiquetasEstacao)\\.h\"")
set(links "#include \"station/(esteira|leitor|plc)/")
set(desenho "#include <Q(tGui|Painter|PainterPath|Image|Pixmap|Font|FontMetrics|FontMetricsF|Color|Transform)>")

set(rules
  "db|peripherals|labels|plugin" "#include \"(station|forms)/"
  "db|peripherals|labels|report|station/caixa|station/esteira|station/leitor|station/plc|station/turno" "${widgets}"
  "db|peripherals|labels|report|station/caixa|station/esteira|station/leitor|station/plc|station/turno" "#include \"station/ui/"
  "station/caixa" "${links}"
  "station/esteira|station/leitor|station/plc|station/turno" "${passos}"
  "station/turno" "${links}"
  "labels/zpl" "${desenho}"
  "labels/zpl" "#include \"labels/desenho/")

set(failures "")
list(LENGTH rules n)
math(EXPR last "${n} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET rules ${i} folders)
  list(GET rules ${j} forbidden)
  string(REPLACE "|" ";" folders "${folders}")
  foreach(folder ${folders})
    file(GLOB_RECURSE files ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
    foreach(file ${files})
      file(STRINGS ${file} lines REGEX "^#include")
      foreach(line ${lines})
        if(line MATCHES "${forbidden}")
          file(RELATIVE_PATH rel ${ROOT} ${file})
          string(APPEND failures "  ${rel}: ${line}\n")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "Includes against the layers:\n${failures}")
endif()
