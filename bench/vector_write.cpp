// bench_vector_write: a curve of 1,000,000 segments written as PostScript,
// PDF and SVG through the pen layer, each as a ratio to gnuplot writing the
// same curve to the same format in the same run (where gnuplot is
// installed; otherwise only our times are printed).
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/context.h"
#include "pen/pen.h"
#include "velorc.h"

namespace {

constexpr int kSegments = 1000000;

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double ours(const char* device) {
  const auto t0 = std::chrono::steady_clock::now();
  filmod("DELE");
  metafl(device);
  velini();
  vk::PlotContext* ctx = vk::qqcurctx();
  vk::qqmove(ctx, 100, 1050);
  for (int i = 1; i <= kSegments; ++i) {
    const float x = 100 + 2700.0f * i / kSegments;
    vk::qqdraw(ctx, x, 1050 - 900 * std::sin(0.001f * i));
  }
  velfin();
  return seconds_since(t0);
}

// gnuplot's time for the same curve, or a negative value without it.
double gnuplot(const char* job, const char* out) {
  if (std::system("command -v gnuplot >/dev/null 2>&1") != 0) return -1;
  std::string script = "../shared/bench/peers/gnuplot_bench.sh";
  if (access(script.c_str(), R_OK) != 0) script = "/work/shared/bench/peers/gnuplot_bench.sh";
  if (access(script.c_str(), R_OK) != 0) return -1;
  const auto t0 = std::chrono::steady_clock::now();
  const std::string cmd = "sh " + script + " " + job + " " + out + " >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) return -1;
  return seconds_since(t0);
}

}  // namespace

int main() {
  struct Row {
    const char* device;
    const char* job;
    const char* peer_out;
  };
  const Row rows[] = {{"EPS", "line_eps", "peer.eps"}, {"PDF", "line_pdf", "peer.pdf"}, {"SVG", "line_svg", "peer.svg"}};
  for (const Row& r : rows) {
    const double t = ours(r.device);
    const double p = gnuplot(r.job, r.peer_out);
    if (p > 0)
      std::printf("%-4s %d segments: %.3f s, gnuplot %.3f s, ratio %.2f\n", r.device, kSegments, t, p, t / p);
    else
      std::printf("%-4s %d segments: %.3f s (no gnuplot to compare)\n", r.device, kSegments, t);
  }
  return 0;
}
