// bridge_test.cpp: library calls from scripts against the recording fake of
// the library: the calls made, argument conversions, outputs stored into
// variables, signature mismatches and the refusals of the routine cases.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bridge.h"
#include "bridge/fake_library.h"
#include "reader.h"
#include "state.h"
#include "support/fresh_context.h"

namespace {

namespace fs = std::filesystem;
using vk::test::stdout_of;

class Bridge : public ::testing::Test {
 protected:
  // Each test runs in an interpreter of its own.
  void SetUp() override {
    use_.reset();
    interpreter_ = std::make_unique<vsl::Interpreter>();
    use_ = std::make_unique<vsl::UseInterpreter>(*interpreter_);
    vsl::set_library_binding(vsl_test::kFakeRoutines, vsl_test::kFakeFunctions);
    vsl_test::fake_calls().clear();
    vsl::clear_variables();
    dir_ = fs::temp_directory_path() / ("bridge_test_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    use_.reset();
    interpreter_.reset();
    fs::remove_all(dir_);
  }
  vsl::Interpreter& in() { return *interpreter_; }

  // Runs script lines (the "%VSL" header is added) and returns the output.
  std::string run(const std::string& body) {
    write("main.vsl", body);
    return stdout_of([&] {
      std::FILE* f = std::fopen((dir_ / "main.vsl").c_str(), "r");
      char header[16];
      ASSERT_TRUE(std::fgets(header, sizeof header, f));
      vsl::InputFileEntry entry;
      entry.file = f;
      entry.file_name = "main.vsl";
      entry.record_counter = 1;
      vsl::vm().inputs.push_back(entry);
      auto cwd = fs::current_path();
      fs::current_path(dir_);
      vsl::read_statements();
      fs::current_path(cwd);
      while (!vsl::vm().inputs.empty()) {
        std::fclose(vsl::vm().inputs.back().file);
        vsl::vm().inputs.pop_back();
      }
    });
  }
  void write(const std::string& name, const std::string& body) {
    std::ofstream(dir_ / name) << "%VSL\n" << body;
  }

  static std::string calls() {
    std::string s;
    for (const auto& c : vsl_test::fake_calls()) s += c.text() + "\n";
    return s;
  }
  static const vsl::ValueRecord& var(const char* name) {
    int i = vsl::find_variable(name);
    EXPECT_GE(i, 0) << name;
    return vsl::variable(i < 0 ? 0 : i);
  }

  fs::path dir_;
  std::unique_ptr<vsl::Interpreter> interpreter_;
  std::unique_ptr<vsl::UseInterpreter> use_;
};

// Interpreters live side by side: variables, routine state and the bound
// library belong to the interpreter in use.
TEST_F(Bridge, TwoInterpretersKeepTheirOwnState) {
  run("X = 1\nFLOAT A[3]\nA[1] = 5\n");
  auto other = std::make_unique<vsl::Interpreter>();
  {
    vsl::UseInterpreter use(*other);
    vsl::clear_variables();
    EXPECT_LT(vsl::find_variable("X"), 0);
    run("X = 2\nY = 3\nVELFIN()\n");
    EXPECT_EQ(var("X").value.i, 2);
    EXPECT_EQ(calls(), "");  // the real library is bound here, not the fake
  }
  other.reset();
  EXPECT_EQ(var("X").value.i, 1);
  EXPECT_EQ(var("A").data<float>()[1], 5.0f);
  EXPECT_LT(vsl::find_variable("Y"), 0);
  run("CHAANG(1.5)\n");
  EXPECT_EQ(calls(), "chaang(f:1.5)\n");
}

TEST_F(Bridge, CurvePassesTheScriptArraysAndTheCount) {
  std::string out = run("FLOAT X[100], Y[100]\nX[5] = 2.5\nCURVE(X, Y, 100)\n");
  EXPECT_EQ(out, "");
  ASSERT_EQ(vsl_test::fake_calls().size(), 1u);
  const auto& c = vsl_test::fake_calls()[0];
  EXPECT_EQ(c.text(), "curve(p,p,i:100)");
  EXPECT_EQ(c.pointers[0], var("X").value.p);  // the script's own data
  EXPECT_EQ(static_cast<const float*>(c.pointers[0])[5], 2.5f);
  EXPECT_EQ(c.pointers[1], var("Y").value.p);
}

TEST_F(Bridge, ConversionsAndMismatches) {
  struct Case {
    const char* script;
    const char* calls;
    const char* output_part;
  };
  const Case cases[] = {
      // INT where the table says X arrives as a float.
      {"GRAF(0, 10, 0, 2, 0, 5, 0, 1)\n", "graf(f:0,f:10,f:0,f:2,f:0,f:5,f:0,f:1)\n", ""},
      {"FLOAT F\nF = 1.5\nCHAANG(F)\n", "chaang(f:1.5)\n", ""},
      {"DOUBLE D\nD = 2\nCHAANG(D)\n", "chaang(f:2)\n", ""},
      // DOUBLE where the table says F is refused; so is an array for X.
      {"DOUBLE D\nD = 1\nSTMVAL(D, 'X')\n", "", "Parameter mismatch"},
      {"FLOAT A[3]\nCHAANG(A)\n", "", "Parameter mismatch"},
      // An INT array in the last place of a scalar code is refused.
      {"INT N[3]\nFRAME(N)\n", "", "Parameter mismatch"},
      // Fewer arguments than codes; more are accepted and dropped.
      {"FRAME()\n", "", "Parameter mismatch"},
      {"VELFIN(1, 2)\n", "velfin()\n", ""},
      {"FOO(1)\n", "", "Undefined routine FOO"},
      {"CONCLR(1, 2)\n", "", ""},
      {"INT N[3]\nCONCLR(N, 3)\n", "conclr(p,i:3)\n", ""},
      {"TXTMOD('ON')\n", "", " >>>> Unknown routine TXTMOD in exec_routine!\n"},
      // A count beyond the arrays is refused before the library reads.
      {"FLOAT X[10], Y[10]\nCURVE(X, Y, 11)\n", "", "Array too small in CURVE"},
      // So is a count beyond the array a function writes into (bytes for
      // any array, elements for a typed one); a count that fits passes.
      {"INT BUF[0]\nN = PDFBUF(BUF, 652)\n", "", "Array too small in PDFBUF"},
      {"INT BUF[163]\nN = PDFBUF(BUF, 652)\n", "pdfbuf(s:,i:652)\n", ""},
      {"BYTE B[10]\nN = RBFPNG(B, 11)\n", "", "Array too small in RBFPNG"},
      {"FLOAT F[2]\nN = FITSIMG(F, 9)\n", "", "Array too small in FITSIMG"},
      {"SHORT S[10]\nN = LDIMG('a.png', S, 11, 1)\n", "", "Array too small in LDIMG"},
      {"SHORT S[10]\nN = LDIMG('a.png', S, 10, 1)\n", "ldimg(s:a.png,p,i:10,i:1)\n", ""},
  };
  for (const Case& c : cases) {
    SetUp();
    std::string out = run(c.script);
    EXPECT_EQ(calls(), c.calls) << c.script;
    EXPECT_NE(out.find(c.output_part), std::string::npos) << c.script << out;
  }
}

TEST_F(Bridge, MismatchReportShowsBothSignatures) {
  std::string out = run("FLOAT X[3]\nCURVE(X, 5)\n");
  EXPECT_NE(out.find("Parameter mismatch"), std::string::npos);
  EXPECT_NE(out.find("      User   : CURVE (FR,I)\n"), std::string::npos) << out;
  EXPECT_NE(out.find("      Correct: CURVE (FR,FR,I)\n"), std::string::npos) << out;
}

TEST_F(Bridge, OutputArgumentsBecomeVariables) {
  run("DOUBLE NX\nNX = 1.5\nGETPAG(NX, NY)\nPOS2PT(1, 2, XP, YP)\nGAXPAR(1, 2, 'NOEX', 'X', A1, A2, OR, ST, ND)\n");
  EXPECT_EQ(var("NX").type, vsl::kInt);
  EXPECT_EQ(var("NX").value.i, 10);
  EXPECT_EQ(var("NY").value.i, 11);
  EXPECT_EQ(var("XP").type, vsl::kDouble);
  EXPECT_DOUBLE_EQ(var("YP").value.d, 3.5);
  EXPECT_EQ(var("A1").type, vsl::kDouble);
  EXPECT_EQ(var("ND").type, vsl::kInt);
  EXPECT_EQ(var("ND").value.i, 18);
}

TEST_F(Bridge, OutputArraysAreMadeAndChecked) {
  std::string out = run("FLOAT X[100]\nHISTOG(X, 100, XH, YH, NH)\nTRIANG(X, X, 3, I1, I2, I3, 0, NT)\n");
  EXPECT_EQ(var("XH").type, vsl::kFloatArray);
  EXPECT_EQ(var("XH").count, 100);
  EXPECT_EQ(var("NH").value.i, 14);
  EXPECT_NE(out.find("Non positive parameter"), std::string::npos) << out;
  EXPECT_EQ(calls(), "histog(p,i:100,o,o,o)\n");
}

// Two negative sizes make a positive product, but no array of theirs: each
// size must be positive on its own.
TEST_F(Bridge, OutputArraySizesArePositiveEach) {
  std::string out = run("TXTURE(IM, -2, -3)\nFLOAT X[4]\nGETMAT(X, X, X, 4, ZM, -2, -2, 0.0, IM, WM)\n");
  std::size_t refused = 0;
  for (std::size_t at = 0; (at = out.find("Non positive parameter", at)) != std::string::npos; ++at) ++refused;
  EXPECT_EQ(refused, 2u) << out;
  EXPECT_EQ(calls(), "");
}

TEST_F(Bridge, TextBuffersAndByNameArrays) {
  std::string out = run(
      "LEGINI(CBUF, 0, 10)\nLEGINI(CBUF, 3, 10)\nLEGEND(CBUF, 3)\nS = 'abc'\nLEGEND(S, 3)\n"
      "INT IX[50], IY[200]\nCSRMOV(IX, IY, 100, N, IRET)\nBYTE B[4]\nRPXROW(B, 0, 0, 8)\n");
  EXPECT_NE(out.find("Non positive parameter"), std::string::npos);
  EXPECT_EQ(var("CBUF").type, vsl::kString);
  EXPECT_EQ(var("CBUF").count, 30);
  EXPECT_NE(out.find("Parameter 1 must be the STRING variable of LEGINI in LEGEND"), std::string::npos) << out;
  EXPECT_NE(out.find("Int array too small in CSRMOV"), std::string::npos);
  EXPECT_NE(out.find("Byte array too small in RPXROW"), std::string::npos);
  EXPECT_EQ(calls(), "legini(s:,i:3,i:10)\nlegend(s:,i:3)\n");
}

// piegrf reads lines per segment times the line length of the legend
// buffer, nxlegn and nylegn the whole buffer: only the block of LEGINI is
// passed to them (piegrf takes any text when it reads no lines).
TEST_F(Bridge, LegendBufferReadersTakeOnlyTheLeginiBlock) {
  std::string out = run(
      "FLOAT X[3]\nS = 'abc'\nLEGINI(CBUF, 3, 10)\nPIEGRF(S, 1, X, 3)\nPIEGRF(S, 0, X, 3)\nPIEGRF(CBUF, 1, X, 3)\n"
      "N = NXLEGN(S)\nN = NXLEGN(CBUF)\nM = NYLEGN(CBUF)\n");
  EXPECT_NE(out.find("Parameter 1 must be the STRING variable of LEGINI in PIEGRF"), std::string::npos) << out;
  EXPECT_NE(out.find("Parameter 1 must be the STRING variable of LEGINI in NXLEGN"), std::string::npos) << out;
  EXPECT_EQ(calls(),
            "legini(s:,i:3,i:10)\npiegrf(s:abc,i:0,p,i:3)\npiegrf(s:,i:1,p,i:3)\nnxlegn(s:)\nnylegn(s:)\n");
  EXPECT_EQ(var("N").type, vsl::kInt);
}

TEST_F(Bridge, LibraryFunctions) {
  std::string out = run("N = NXPOSN(2.5)\nV = XPOSN(2)\nS = GETMFL()\nL = FCHA(3.1, 2, C)\nD = GETBLK()\n");
  EXPECT_EQ(var("N").type, vsl::kInt);
  EXPECT_EQ(var("N").value.i, 7);
  EXPECT_EQ(var("V").type, vsl::kDouble);
  EXPECT_DOUBLE_EQ(var("V").value.d, 7.5);
  EXPECT_EQ(std::string(var("S").text()), "TEXT");
  EXPECT_EQ(var("C").type, vsl::kString);
  EXPECT_EQ(var("D").type, vsl::kInt);
  EXPECT_NE(out.find(" >>>> Unknown function GETBLK in exec_function!\n"), std::string::npos);
}

TEST_F(Bridge, VeliniAppliesTheDeviceAndSystemVariables) {
  in().options.device_given = true;
  in().options.device_keyword = "png";
  std::string out = run("%XLEN = 1500\n%T1 = 5\n%XMIN = 0\nVELINI()\n");
  std::string log = calls();
  std::size_t start = log.find("metafl(s:png)\nvelini()\n");
  ASSERT_NE(start, std::string::npos) << log;
  EXPECT_NE(log.find("axslen(i:1500,i:11)", start), std::string::npos) << log;
  EXPECT_EQ(log.find("titlin"), std::string::npos);
  EXPECT_NE(out.find("Variable %T1 must be of type STRING"), std::string::npos) << out;
  EXPECT_EQ(var("%XMIN").type, vsl::kDouble);
}

TEST_F(Bridge, CallbacksRunScriptRoutines) {
  write("proj.vsl", "SUBROUTINE PROJ(X, Y)\nX = X * 2\nEND\n");
  run("SETCBK('proj', 'MYPR')\n");
  ASSERT_EQ(calls(), "setcbk(cb,s:MYPR)\n");
  // Call the registered projection as the library would.
  auto projection = reinterpret_cast<void (*)(float*, float*)>(vsl_test::fake_calls()[0].pointers[0]);
  float x = 3, y = 4;
  std::string out = stdout_of([&] {
    auto cwd = fs::current_path();
    fs::current_path(dir_);
    projection(&x, &y);
    fs::current_path(cwd);
  });
  EXPECT_EQ(out, "");
  EXPECT_EQ(x, 6.0f);
  EXPECT_EQ(y, 4.0f);
  EXPECT_EQ(in().routine_level, 0);
  EXPECT_EQ(vsl::find_variable("X"), -1);  // the routine's variables are gone
}

}  // namespace
