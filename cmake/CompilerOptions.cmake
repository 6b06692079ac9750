# Warning and sanitizer settings as INTERFACE targets every project target links.
add_library(zenta_warnings INTERFACE)
target_compile_options(zenta_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual
  -Wformat=2 -Wimplicit-fallthrough)
if(ZENTA_WERROR)
  target_compile_options(zenta_warnings INTERFACE -Werror)
endif()

add_library(zenta_sanitizers INTERFACE)
if(ZENTA_SANITIZE)
  target_compile_options(zenta_sanitizers INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(zenta_sanitizers INTERFACE -fsanitize=address,undefined)
endif()

add_library(zenta_options INTERFACE)
target_link_libraries(zenta_options INTERFACE zenta_warnings zenta_sanitizers)
# Qt headers are system headers: their own warnings are not ours to fix.
target_compile_definitions(zenta_options INTERFACE QT_NO_KEYWORDS)
