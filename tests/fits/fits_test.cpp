// fits_test.cpp: FITS files written by astropy (tests/fits/make_fixtures.py)
// read back equal to astropy's own reading of their headers and data;
// fitsverify accepts the fixtures; damaged files end in the routines'
// warnings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/context.h"
#include "support/fresh_context.h"
#include "support/run_command.h"
#include "velorc.h"

namespace vk::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

const fs::path kFits = fs::path(VELKOR_SOURCE_DIR) / "tests" / "fuzz" / "corpus" / "fits";

Bytes from_hex(const std::string& hex) {
  Bytes b;
  if (hex == "-") return b;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) b.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return b;
}

Bytes read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void write_file(const fs::path& p, const Bytes& b) {
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

struct Key {
  std::string name;
  int type;
  std::string value;
};
struct Hdu {
  int number, type;
  long long data_at, size;
  Bytes data;
  std::vector<Key> keys;
};

// astropy's reading of a file (tests/fits/astropy_dump.py).
std::vector<Hdu> astropy(const fs::path& file) {
  const CommandResult run = run_command(
      "/usr/bin/python3 " + quoted(fs::path(VELKOR_SOURCE_DIR) / "tests/fits/astropy_dump.py") + " " + quoted(file));
  EXPECT_EQ(run.status, 0) << "astropy could not read " << file;
  std::vector<Hdu> hdus;
  std::istringstream in(run.output);
  std::string word;
  while (in >> word) {
    if (word == "HDU") {
      Hdu h;
      std::string hex;
      in >> h.number >> h.type >> h.data_at >> h.size >> hex;
      h.data = from_hex(hex);
      hdus.push_back(h);
    } else {
      Key k;
      in >> k.name >> k.type >> k.value;
      hdus.back().keys.push_back(k);
    }
  }
  return hdus;
}

using Fits = FreshContext;

// fitsverify accepts the fixtures: no errors (hdus.fits keeps one warning
// on purpose, a keyword without a value).
TEST_F(Fits, FixturesPassFitsverify) {
  for (const char* name : {"hdus.fits", "empty_primary.fits"}) {
    const std::string out = run_command("fitsverify " + quoted(kFits / name), Stderr::merged).output;
    EXPECT_NE(out.find("and 0 error(s)"), std::string::npos) << out;
  }
}

// Every HDU, keyword and data array as astropy reads them.
TEST_F(Fits, ReadsWhatAstropyReads) {
  for (const char* name : {"hdus.fits", "empty_primary.fits"}) {
    const fs::path file = kFits / name;
    const std::vector<Hdu> want = astropy(file);
    ASSERT_FALSE(want.empty());
    const Bytes raw = read_file(file);
    const std::string out = stdout_of([&] {
      EXPECT_EQ(fitsopn(file.c_str()), 0);
      for (const Hdu& h : want) {
        EXPECT_EQ(fitshdu(h.number), h.type) << name << " HDU " << h.number;
        EXPECT_EQ(fitsimg(nullptr, 0), h.size) << h.number;
        std::vector<std::uint8_t> data(static_cast<std::size_t>(h.size) + 1, 0xEE);
        EXPECT_EQ(fitsimg(data.data(), static_cast<int>(data.size())), h.size);
        data.pop_back();
        // Images equal astropy's decoded values, tables its data bytes.
        EXPECT_EQ(data, h.data) << name << " HDU " << h.number;
        EXPECT_EQ(Bytes(raw.begin() + h.data_at, raw.begin() + h.data_at + h.size), data);
        for (const Key& k : h.keys) {
          SCOPED_TRACE(std::string(name) + " HDU " + std::to_string(h.number) + " " + k.name);
          EXPECT_EQ(fitstyp(k.name.c_str()), k.type);
          if (k.type == 0 || k.type == 4 || k.type == 5) {
            EXPECT_EQ(fitsval(k.name.c_str()), std::stoll(k.value));
          }
          if (k.type == 0 || k.type == 1) {
            const double v = std::stod(k.value);
            EXPECT_NEAR(fitsflt(k.name.c_str()), v, std::fabs(v) * 1e-6);
          }
          if (k.type == 2 || k.type == 3) {
            char buffer[81];
            EXPECT_EQ(fitsstr(k.name.c_str(), buffer, 81), 0);
            const Bytes text = from_hex(k.value);
            EXPECT_EQ(std::string(buffer), std::string(text.begin(), text.end()));
          }
        }
      }
      // Beyond the last HDU.
      EXPECT_EQ(fitshdu(static_cast<int>(want.size()) + 1), -1);
      fitscls();
    });
    // Only the last call warns.
    EXPECT_EQ(out, " <<<< Warning 201: No HDU in FITS file in fitshdu!\n") << out;
  }
}

// Answers named by the routines themselves: types of the wrong kind,
// missing keywords, strings too long for the buffer, no file.
TEST_F(Fits, RefusalsAndWarnings) {
  const std::string file = (kFits / "hdus.fits").string();
  std::string out = stdout_of([&] {
    EXPECT_EQ(fitsopn(file.c_str()), 0);
    EXPECT_EQ(fitsval("EXPTIME"), -1);   // a real
    EXPECT_EQ(fitsval("OBSERVER"), -1);  // a string
    EXPECT_EQ(fitsflt("FLAG"), -1.0f);
    EXPECT_EQ(fitsval("MISSING"), -1);
    EXPECT_EQ(fitstyp("exptime"), -1);  // case counts
    char small[5] = "zzzz";
    EXPECT_EQ(fitsstr("OBSERVER", small, 5), -1);
    EXPECT_STREQ(small, "O'HA");
    EXPECT_EQ(fitsstr("NCOMBINE", small, 5), -1);
    EXPECT_STREQ(small, "");
    EXPECT_EQ(fitsstr("OBSERVER", small, 0), -1);
    std::uint8_t data[10];
    EXPECT_EQ(fitsimg(data, 10), -1);
    EXPECT_EQ(fitsimg(data, -1), -2);
    EXPECT_EQ(fitshdu(0), -1);
    fitscls();
  });
  const char* expected[] = {
      " <<<< Warning 201: Keyword does not match type in FITS file in fitsval!",
      " <<<< Warning 201: Keyword does not match type in FITS file in fitsval!",
      " <<<< Warning 203: Keyword does not match type in FITS file in fitsflt!",
      " <<<< Warning 200: Keyword is not defined in FITS file in fitsval!",
      " <<<< Warning 200: Keyword is not defined in FITS file in fitstyp!",
      " <<<< Warning 204: String does not fit into buffer in fitsstr!",
      " <<<< Warning 201: Keyword does not match type in FITS file in fitsstr!",
      " <<<< Warning 2: Incorrect parameter in fitsstr!",
      " <<<< Warning 201: Not enough space in array for FITS image in fitsimg!",
      " <<<< Warning 2: Incorrect parameter in fitsimg!",
      " <<<< Warning 2: Incorrect parameter in fitshdu!",
  };
  std::string want;
  for (const char* line : expected) want += std::string(line) + "\n";
  EXPECT_EQ(out, want);
  // Without a file.
  out = stdout_of([&] {
    EXPECT_EQ(fitsval("NAXIS"), -1);
    EXPECT_EQ(fitsflt("NAXIS"), -1.0f);
    EXPECT_EQ(fitstyp("NAXIS"), -1);
    EXPECT_EQ(fitshdu(1), -6);
    EXPECT_EQ(fitsimg(nullptr, 0), -3);
    fitscls();
    EXPECT_EQ(fitsopn("/nonexistent.fits"), -1);
  });
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 7) << out;
  EXPECT_NE(out.find("Warning 199: No open FITS file in fitscls"), std::string::npos) << out;
  EXPECT_NE(out.find("Warning 195: Open error in FITS file in fitsopn"), std::string::npos) << out;
}

// Card n of a header replaced by text.
void put_card(Bytes& b, int n, const std::string& text) {
  std::string c = text;
  c.resize(80, ' ');
  std::memcpy(&b[80 * static_cast<std::size_t>(n)], c.data(), 80);
}

// Headers cut or broken: the status names what is missing, and the scan
// of HDUs ends at the end of the file.
TEST_F(Fits, DamagedHeaders) {
  const Bytes good = read_file(kFits / "empty_primary.fits");
  const fs::path dir = fs::temp_directory_path() / ("velkor_fits_" + std::to_string(getpid()));
  fs::create_directories(dir);
  struct Case {
    const char* name;
    void (*edit)(Bytes&);
    int open_status;
  };
  const Case cases[] = {
      {"bitpix_12", [](Bytes& b) { put_card(b, 1, "BITPIX  =                   12"); }, -3},
      {"naxis_1000", [](Bytes& b) { put_card(b, 2, "NAXIS   =                 1000"); }, -4},
      {"naxis1_first",
       [](Bytes& b) {
         put_card(b, 1, "NAXIS1  =                    3");
         put_card(b, 2, "BITPIX  =                   16");
         put_card(b, 3, "NAXIS   =                    1");
       },
       -5},
      {"end_inside_a_word", [](Bytes& b) { put_card(b, 3, "ENDING  =                    1"); }, 0},
  };
  for (const Case& k : cases) {
    Bytes b = good;
    k.edit(b);
    const fs::path f = dir / (std::string(k.name) + ".fits");
    write_file(f, b);
    stdout_of([&] {
      EXPECT_EQ(fitsopn(f.c_str()), k.open_status) << k.name;
      if (k.open_status == 0) {
        EXPECT_EQ(fitstyp("ENDING"), 0);  // ENDING is no END
        EXPECT_EQ(fitshdu(2), 1) << k.name;
      }
      fitscls();
    });
  }
  // Blanks after the last HDU: no HDU there, however far one asks.
  Bytes tail = good;
  tail.resize(tail.size() + 40, ' ');
  write_file(dir / "tail.fits", tail);
  stdout_of([&] {
    EXPECT_EQ(fitsopn((dir / "tail.fits").c_str()), 0);
    EXPECT_EQ(fitshdu(3), -1);
    EXPECT_EQ(fitshdu(2147483647), -1);
    // Opening a second file closes the first one.
    EXPECT_EQ(fitsopn((kFits / "hdus.fits").c_str()), 0);
    EXPECT_EQ(fitshdu(4), 3);
    fitscls();
  });
  fs::remove_all(dir);
}

// fitsimg reports a data array that the file does not hold.
TEST_F(Fits, ShortData) {
  const Bytes good = read_file(kFits / "empty_primary.fits");
  const fs::path f = fs::temp_directory_path() / ("velkor_fits_short_" + std::to_string(getpid()) + ".fits");
  write_file(f, Bytes(good.begin(), good.begin() + 5760 + 2880 - 2870));  // 10 data bytes of 12
  const std::string out = stdout_of([&] {
    EXPECT_EQ(fitsopn(f.c_str()), 0);
    EXPECT_EQ(fitshdu(2), 1);
    std::uint8_t data[12];
    EXPECT_EQ(fitsimg(data, 12), -2);
    fitscls();
  });
  EXPECT_NE(out.find("Warning 202: Syntax error in FITS file in fitsimg"), std::string::npos) << out;
  fs::remove(f);
}

}  // namespace
}  // namespace vk::test
