// shared foundation: sources are listed in CMakeLists.txt
