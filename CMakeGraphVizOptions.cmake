# What `cmake --graphviz=FILE build` draws: the game's folders and the platform's services, without
# the system libraries, the suites, the benchmarks and the tools.
set(GRAPHVIZ_EXTERNAL_LIBS FALSE)
set(GRAPHVIZ_EXECUTABLES FALSE)
set(GRAPHVIZ_CUSTOM_TARGETS FALSE)
set(GRAPHVIZ_INTERFACE_LIBS FALSE)
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
set(GRAPHVIZ_IGNORE_TARGETS "test_.*;.*_test;.*_bench;.*_fuzz;.*_tool;assetgen;soak")
