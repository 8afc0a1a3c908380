# The per-ship sum of the fleet calculation: a library of its own so the benchmark can link
# it without the rest of the calculation. Included from calc/CMakeLists.txt.
add_library(wm_pershipsum STATIC ${CMAKE_CURRENT_LIST_DIR}/pershipsum.cpp)
target_include_directories(wm_pershipsum PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
