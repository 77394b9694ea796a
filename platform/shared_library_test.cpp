#include "platform/shared_library.h"

#include "base/testing/helpers.h"

namespace zelvik::platform {
namespace {

#ifdef _WIN32
constexpr const char* system_library = "kernel32.dll";
constexpr const char* its_function = "GetTickCount64";
constexpr const char* its_full_path = "C:\\windows\\system32\\kernel32.dll";
#else
constexpr const char* system_library = "libm.so.6";
constexpr const char* its_function = "cos";
constexpr const char* its_full_path = "/lib/x86_64-linux-gnu/libm.so.6";
#endif

TEST(SystemLibrary, IsFoundByItsNameAndGivesItsFunctions) {
  const SharedLibrary library = SharedLibrary::of_system(system_library);
  EXPECT_NE(library.function<void()>(its_function), nullptr);
  EXPECT_THROW(library.function<void()>("zelvik_no_such_function"), Error);
}

TEST(SystemLibrary, IsNeverLookedForInAFolderThatTheNameGives) {
  for (const std::string& name : {std::string{its_full_path}, std::string{"./"} + system_library,
                                  std::string{"..\\"} + system_library, std::string{"C:"} + system_library}) {
#ifndef _WIN32
    if (name.find('/') == std::string::npos) continue;  // Backslashes and colons are a name's own here.
#endif
    EXPECT_THAT(error_of([&] { SharedLibrary::of_system(name); }), testing::HasSubstr("not a library's name"))
        << name;
  }
}

TEST(SystemLibrary, ThatIsMissingFails) {
#ifdef _WIN32
  constexpr const char* missing = "zelvik-missing.dll";
#else
  constexpr const char* missing = "libzelvik-missing.so.1";
#endif
  EXPECT_THROW(SharedLibrary::of_system(missing), Error);
}

}  // namespace
}  // namespace zelvik::platform
