// The program's report when GTEST_OUTPUT names a folder ("xml:dir/"): a file of this process's
// own, "<program>_<pid>.xml". GoogleTest would pick "<program>_<n>.xml", the first n free when the
// program starts, which the parts of one program running at once all pick alike, each report
// overwriting the others'. A listing of the cases (--gtest_list_tests) writes no report.
#pragma once

namespace test {

// Called before testing::InitGoogleTest, which opens the report.
void unRapportParProcessus(int argc, char** argv);

} // namespace test
