# A Mac as CMake sees it, on Linux: the system is Darwin, the compilers are
# clang for the Apple target, the SDK is the folder the check makes
# (LOMIRA_FAKE_SDK) and libraries are looked for only under the fake Homebrew
# prefix and that SDK, never in this machine's /usr. Nothing is linked: the
# compiler checks build static libraries, and the check reads what CMake
# generated instead of building it.
set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_PROCESSOR arm64)
set(CMAKE_C_COMPILER "$ENV{LOMIRA_FAKE_CLANG}")
set(CMAKE_CXX_COMPILER "$ENV{LOMIRA_FAKE_CLANGXX}")
set(CMAKE_OBJCXX_COMPILER "$ENV{LOMIRA_FAKE_CLANGXX}")
# Apple's clang chooses the target itself; this one is told the platform only,
# so the architecture and the minimum system on every line are the project's.
foreach(lang C CXX OBJCXX)
  set(CMAKE_${lang}_COMPILER_TARGET arm64-apple-darwin)
endforeach()
set(CMAKE_AR llvm-ar)
set(CMAKE_RANLIB llvm-ranlib)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(CMAKE_OSX_SYSROOT "$ENV{LOMIRA_FAKE_SDK}")
set(CMAKE_FIND_ROOT_PATH "$ENV{LOMIRA_FAKE_ROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
