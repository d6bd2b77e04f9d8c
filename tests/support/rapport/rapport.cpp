#include "support/rapport/rapport.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <unistd.h>

namespace test {

void unRapportParProcessus(int argc, char** argv)
{
    // The flag's value comes from GTEST_OUTPUT until the command line's options are read.
    const std::string sortie = GTEST_FLAG_GET(output);
    if (argc < 1 || sortie.rfind("xml:", 0) != 0 || sortie.back() != '/')
        return;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--gtest_list_tests") {
            GTEST_FLAG_SET(output, "");
            return;
        }
    }
    const std::string_view chemin = argv[0];
    const std::string programme(chemin.substr(chemin.find_last_of('/') + 1));
    GTEST_FLAG_SET(output, sortie + programme + '_' + std::to_string(::getpid()) + ".xml");
}

} // namespace test
