// replay_test.cpp: statements replayed by a loop give what the same
// statements give when they are read one after the other. A loop's first
// pass runs its statements as they are read, later passes run them from the
// statement store, where assignments take their short path; each case runs
// its statements four times both ways and compares the printed values and
// messages (a message's record number names a different line in the two
// scripts and is left out).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "support/run_command.h"

namespace fs = std::filesystem;

namespace {

const fs::path kVelvsl = fs::path(VELKOR_BINARY_DIR) / "vsl" / "velvsl";

struct Case {
  const char* title;
  const char* setup;
  const char* body;  // statements and PRINT lines, run four times
};

// clang-format off
const Case kCases[] = {
    {"double sum", "X = 0.0\nI = 3", "X = X + I*0.5\nI = I + 1\nPRINT X, I"},
    {"INT wraps", "N = 3", "N = N * 65536 + 7\nPRINT N"},
    {"INT quotient and remainder", "N = -7", "N = -N / 3 + N % 4 - 2\nPRINT N"},
    {"divide by zero", "Z = 0\nY = 5", "Y = 1.0 / Z\nPRINT Y\nY = Y / Z * 2\nPRINT Y\nM = 7 % Z\nPRINT M"},
    {"FLOAT arithmetic", "F = FLOAT(1.5)\nD = 0.25", "F = F * 1.1 + 1\nG = F / 3 - D\nPRINT F, G"},
    {"comparisons and logic", "X = 1.5\nN = 1",
     "B = (X > 2.5) && !(N == 3) || N >= 2\nC = X != N || N < 2 && X <= 2\nX = X + 1\nN = N + 1\nPRINT B, C"},
    {"logic on reals", "X = 1.5", "B = X && 1\nPRINT B\nB = !X\nPRINT B\nM = X % 2\nPRINT M"},
    {"powers", "N = 0\nX = 2.0",
     "P = 2 ** N\nQ = X ** 0.5\nR = -2 ** 2\nS = N ** -1\nT = (-X) ** 0.5\nU = (N - 1) ** 3\nN = N + 1\nPRINT P, Q, R, S, T, U"},
    {"mathematical built-ins", "X = 0.5\nN = 2",
     "Y = SIN(X) + SQRT(N) * COS(2*X)\nL = LOG(X - 1)\nA = ASIN(X)\nX = X + 0.25\nPRINT Y, L, A"},
    {"undefined names", "X = 1", "Y = UNDEF + X\nPRINT X\nZ = SIN(UNDEF2)\nPRINT X"},
    {"type changes", "T = 1\nS = 'text'", "T = T / 2 + 0.5\nS = T * 2\nPRINT T, S"},
    {"variable made in the loop", "N = 1", "W = N + 1\nN = W * 2\nPRINT W, N"},
    {"array variable as a value", "FLOAT V[3]\nN = 1", "Y = V + N\nPRINT Y\nN = N + 1"},
    {"elements", "FLOAT A[5]\nINT B[2,3]\nN = 0",
     "A[N % 5] = N * 1.5 + A[(N + 4) % 5]\nB[N % 2, N % 3] = N * 2.7\nN = N + 1\nPRINT A\nPRINT B"},
    {"elements out of range", "INT A[3]\nN = 1", "A[N] = N\nA[-N] = 1\nN = N + 1\nPRINT A"},
    {"refused elements", "SHORT H[3]\nFLOAT F[3]\nX = 1.5\nN = 1",
     "H[N] = X\nH[N] = N\nF[X] = 1\nF[N] = 'a'\nX = N\nPRINT H, F"},
    {"element of a scalar", "S = 1\nN = 0", "S[N] = 2\nPRINT S"},
    {"text elements", "S = 'abcd'\nN = 0", "S[N] = 65 + N\nN = N + 1\nPRINT S"},
    {"element reads", "FLOAT A[5]\nDOUBLE D[2,3]\nINT I[4]\nN = 0\nS = 0.",
     "A[N % 5] = N * 0.5\nD[N % 2, N % 3] = N * 1.25\nI[N] = N * 3\nS = S + A[N % 5] * 2 - D[N % 2, N % 3] + I[I[N] % 4]\n"
     "N = N + 1\nPRINT S, A[(N + 4) % 5], -D[1, 2]"},
    {"element reads refused", "SHORT H[3]\nBYTE B[3]\nX = 1\nN = 2\nQ = 'abc'",
     "Y = H[N % 3] + B[N % 3] + Q[N % 3]\nPRINT Y\nY = H[N - 1] * 2\nPRINT Y\nY = H[X] + 1\nPRINT Y\nX = X + 0.5\nN = N + 1"},
    {"element reads out of range", "INT A[3]\nN = 1", "Y = A[N] + 1\nPRINT Y\nY = A[N, 0] + 1\nPRINT Y\nN = N + 1"},
    {"element read of a scalar", "S = 1\nN = 0", "Y = S[N] + 1\nPRINT Y\nN = N + 1"},
    {"element reads with ranges", "FLOAT A[5]\nN = 1", "Y = A[0:N]\nPRINT Y\nN = N + 1"},
    {"IF blocks", "N = 0\nX = 0.5",
     "IF (N % 2 == 0)\n  IF (X > 1)\n    X = X - 1\n  ELSE\n    X = X * 3\n  END IF\nELSEIF (N == 3)\n  X = -X\n"
     "ELSE\n  PRINT 'odd'\nENDIF\nN = N + 1\nPRINT N, X"},
    {"IF conditions refused", "X = 0.5\nN = 1",
     "IF (X)\n  PRINT 'real'\nEND IF\nIF (N / (N - 1) > 0)\n  PRINT 'quotient'\nEND IF\nIF (UNDEF)\n  PRINT 'undefined'\nEND IF\n"
     "N = N + 1\nPRINT N"},
};
// clang-format on

class ReplayFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vsl_replay_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }

  // Output and status of a script in the folder, messages without the
  // record number and file name.
  std::string run(const std::string& name) {
    using vk::test::quoted;
    const vk::test::CommandResult run =
        vk::test::run_command("cd " + quoted(dir_) + " && env -u VSL_PATH VELKOR=/nonexistent " + quoted(kVelvsl) +
                                  " " + quoted(name) + " </dev/null",
                              vk::test::Stderr::merged);
    const std::string out = run.output + "status " + std::to_string(run.status) + "\n";
    return std::regex_replace(out, std::regex(" in record [0-9]+ \\([^)]*\\)"), "");
  }

  fs::path dir_;
};

TEST_F(ReplayFolder, LoopPassesGiveWhatStraightRunsGive) {
  ASSERT_TRUE(fs::exists(kVelvsl)) << kVelvsl;
  for (const Case& c : kCases) {
    std::string straight = std::string("%VSL\n") + c.setup + "\n";
    std::string loop = straight + "DO K = 1, 4\n" + c.body + "\nEND DO\n";
    for (int pass = 0; pass < 4; ++pass) straight += std::string(c.body) + "\n";
    write("straight.vsl", straight);
    write("loop.vsl", loop);
    std::string expected = run("straight.vsl");
    EXPECT_NE(expected.find("status"), std::string::npos);
    EXPECT_EQ(run("loop.vsl"), expected) << c.title;
  }
}

// Variables of a routine level are not those of the caller, though the
// routine's loop names them alike; a parameter writes the caller's variable.
TEST_F(ReplayFolder, LoopsInRoutinesKeepTheirLevels) {
  write("bump.vsl",
        "%VSL\nSUBROUTINE BUMP(A, W)\nDO J = 1, 3\n  X = J * 2\n  A = A + X\n  W[J - 1] = A\nEND DO\nEND\n");
  const std::string setup = "%VSL\nX = 100\nS = 0\nFLOAT V[3]\n";
  const std::string call = "CALL BUMP(S, V)\nPRINT X, S, V\nX = X + 1\n";
  write("straight.vsl", setup + call + call + call);
  write("loop.vsl", setup + "DO K = 1, 3\n" + call + "END DO\n");
  std::string expected = run("straight.vsl");
  EXPECT_EQ(run("loop.vsl"), expected);
  // The caller's X is untouched by the routine; S and V take its sums.
  EXPECT_NE(expected.find("102              36"), std::string::npos) << expected;
  for (const char* sum : {"26.000000", "30.000000", "36.000000"}) EXPECT_NE(expected.find(sum), std::string::npos) << expected;
}

}  // namespace
