// System variables that go through the queries: a script that places its
// axis system with %XLEN, %YLEN, %XPOS and %YPOS draws it where a program
// with axslen and axspos does, and %XRES reaches setres.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/fresh_context.h"
#include "support/run_command.h"

namespace {

namespace fs = std::filesystem;
const fs::path kVelvsl = fs::path(VELKOR_BINARY_DIR) / "vsl" / "velvsl";

// Reads in binary mode so that the bytes come back as written. A file that cannot be opened gives
// an empty string and no error, so a caller has to check for that itself.
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class SystemVariables : public vk::test::FreshContext {
 protected:
  fs::path dir;
  void SetUp() override {
    FreshContext::SetUp();
    // mkdtemp writes the unique name over the trailing X's, so this has to be a writable array and
    // not a pointer to a literal.
    char buf[] = "/tmp/velkor_sysvar_XXXXXX";
    ASSERT_NE(mkdtemp(buf), nullptr);
    dir = buf;
  }
  void TearDown() override {
    FreshContext::TearDown();
    fs::remove_all(dir);
  }
};

TEST_F(SystemVariables, AxisPlacedAsByTheProgram) {
  std::ofstream(dir / "place.vsl") << "%VSL\n"
                                      "NX = 0\n"
                                      "NY = 0\n"
                                      "%XLEN = 1500\n"
                                      "%YLEN = 1000\n"
                                      "%XPOS = 400\n"
                                      "%YPOS = 1600\n"
                                      "%XRES = 7\n"
                                      "%YRES = 9\n"
                                      "METAFL('GKSV')\n"
                                      "SETFIL('script.met')\n"
                                      "VELINI()\n"
                                      "GETRES(NX, NY)\n"
                                      "PRINTL 'RES', NX, NY\n"
                                      "GRAF(0., 10., 0., 2., 0., 5., 0., 1.)\n"
                                      "ENDGRF()\n"
                                      "VELFIN()\n";
  using vk::test::quoted;
  const std::string out = vk::test::output_of("cd " + quoted(dir) + " && " + quoted(kVelvsl) + " place.vsl");
  EXPECT_EQ(out.find(">>>>"), std::string::npos) << out;
  EXPECT_NE(out.find("RES"), std::string::npos) << out;
  // Searching just 40 characters from the first "RES" keeps a 7 or a 9 further on in the output
  // from satisfying the two checks below.
  const std::string res = out.substr(out.find("RES"), 40);
  EXPECT_NE(res.find('7'), std::string::npos) << res;
  EXPECT_NE(res.find('9'), std::string::npos) << res;

  const fs::path here = fs::current_path();
  // setfil below gets a relative name, so the working directory decides where program.met lands.
  // It is put back afterwards because it belongs to the whole process, not to this test.
  fs::current_path(dir);
  vk::test::stdout_of([] {
    metafl("GKSV");
    setfil("program.met");
    velini();
    axslen(1500, 1000);
    axspos(400, 1600);
    graf(0.f, 10.f, 0.f, 2.f, 0.f, 5.f, 0.f, 1.f);
    endgrf();
    velfin();
  });
  fs::current_path(here);
  const std::string script = read_file(dir / "script.met"), program = read_file(dir / "program.met");
  // Two unreadable files would both read as empty and compare equal, so one of them must be shown
  // to have content first.
  ASSERT_FALSE(program.empty());
  EXPECT_EQ(script, program);
}

}  // namespace
