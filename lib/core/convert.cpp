// convert.cpp: conversions on the caller's arrays that need no axis system:
// angle units (trfco1), plane (trfco2) and space (trfco3) coordinate
// systems, and the bilinear resampling of a matrix (trfmat).
#include <cmath>
#include <cstddef>

#include "core/checks.h"
#include "core/context.h"
#include "core/messages.h"
#include "velorc.h"

namespace vk {

namespace {

// Degrees to radians as the library has always converted (180 times it is
// 3.141592654, not the exact pi).
constexpr double kDeg = 0.017453292522222223;

// Looks up both keywords; 0 when the call has to stop (a keyword failed, or
// both are the same, or both failed: then after warning 110 too).
bool conversion_keys(PlotContext* ctx, const char* list, int count, const char* from, const char* to,
                     int* k1, int* k2) {
  *k1 = qqkeyidx(ctx, list, count, from);
  *k2 = qqkeyidx(ctx, list, count, to);
  if (*k1 == *k2) {
    qqwarn(ctx, 110, "No conversion necessary");
    return false;
  }
  return *k1 != 0 && *k2 != 0;
}

float deg(double radians) { return static_cast<float>(radians / kDeg); }

}  // namespace

}  // namespace vk

using namespace vk;

extern "C" {

void trfco1(float* xray, int n, const char* cfrom, const char* cto) {
  PlotContext* ctx = qqgetctx(0, 3, "trfco1");
  int k1, k2;
  if (!ctx || !conversion_keys(ctx, "DEGR+RADI", 2, cfrom, cto, &k1, &k2) || !xray) return;
  for (int i = 0; i < n; ++i)
    xray[i] = static_cast<float>(k1 == 1 ? xray[i] * kDeg : xray[i] / kDeg);
}

void trfco2(float* xray, float* yray, int n, const char* cfrom, const char* cto) {
  PlotContext* ctx = qqgetctx(0, 3, "trfco2");
  int k1, k2;
  if (!ctx || !conversion_keys(ctx, "RECT+POLA", 2, cfrom, cto, &k1, &k2) || !xray || !yray) return;
  for (int i = 0; i < n; ++i) {
    const double x = xray[i], y = yray[i];
    if (k1 == 1) {  // rectangular to polar: angle in degrees in x, radius in y
      if (x == 0 && y == 0) {
        xray[i] = yray[i] = 0;
      } else {
        yray[i] = static_cast<float>(std::sqrt(x * x + y * y));
        xray[i] = deg(std::atan2(y, x));
      }
    } else {
      const double a = x * kDeg;
      xray[i] = static_cast<float>(y * std::cos(a));
      yray[i] = static_cast<float>(y * std::sin(a));
    }
  }
}

// Spherical: longitude, latitude (degrees), radius. Cylindrical: angle
// (degrees), radius, height. The angles come from atan2 alone, so a point on
// the axis keeps its height as a latitude of +-90 and converts back to
// itself.
void trfco3(float* xray, float* yray, float* zray, int n, const char* cfrom, const char* cto) {
  PlotContext* ctx = qqgetctx(0, 3, "trfco3");
  int k1, k2;
  if (!ctx || !conversion_keys(ctx, "RECT+SPHE+CYLI", 3, cfrom, cto, &k1, &k2) || !xray || !yray || !zray)
    return;
  for (int i = 0; i < n; ++i) {
    double x = xray[i], y = yray[i], z = zray[i];
    if (k1 == 2 && k2 == 1) {
      const double lon = x * kDeg, lat = y * kDeg, r = z;
      x = r * std::cos(lat) * std::cos(lon);
      y = r * std::cos(lat) * std::sin(lon);
      z = r * std::sin(lat);
    } else if (k1 == 1 && k2 == 2) {
      const double h = std::sqrt(x * x + y * y);
      const double r = std::sqrt(x * x + y * y + z * z);
      const double lon = std::atan2(y, x);
      y = std::atan2(z, h) / kDeg;
      x = lon / kDeg;
      z = r;
    } else if (k1 == 3 && k2 == 1) {
      const double a = x * kDeg, r = y;
      x = r * std::cos(a);
      y = r * std::sin(a);
    } else if (k1 == 1 && k2 == 3) {
      const double r = std::sqrt(x * x + y * y);
      x = std::atan2(y, x) / kDeg;
      y = r;
    } else if (k1 == 3 && k2 == 2) {
      const double r = y, h = z;
      z = std::sqrt(r * r + h * h);
      y = std::atan2(h, r) / kDeg;
    } else {  // spherical to cylindrical
      const double lat = y * kDeg, r = z;
      y = r * std::cos(lat);
      z = r * std::sin(lat);
    }
    xray[i] = static_cast<float>(x);
    yray[i] = static_cast<float>(y);
    zray[i] = static_cast<float>(z);
  }
}

void trfmat(const float* zmat, int nx, int ny, float* zmat2, int nx2, int ny2) {
  PlotContext* ctx = qqgetctx(0, 3, "trfmat");
  if (!ctx) return;
  const int sizes[4] = {nx, ny, nx2, ny2};
  for (int s : sizes) {
    if (s < 2) {
      qqwarni(ctx, 2, s);
      return;
    }
  }
  if (!zmat || !zmat2) return;
  // Source row (1-based) and fraction of a target row: the first row and
  // the last take the ends of the source.
  const auto locate = [](int i, int n, int n2, int* k, double* f) {
    const double u = static_cast<double>(i) * (n - 1) / (n2 - 1) + 1;
    *k = static_cast<int>(u);
    *f = u - *k;
    if (*k <= 0) *k = 1, *f = 0;
    if (*k >= n) *k = n - 1, *f = 1;
  };
  const auto at = [&](int i, int j) {  // 1-based element of the source
    return static_cast<double>(zmat[static_cast<std::size_t>(i - 1) * ny + static_cast<std::size_t>(j - 1)]);
  };
  for (int i = 0; i < nx2; ++i) {
    int iu;
    double fu;
    locate(i, nx, nx2, &iu, &fu);
    for (int j = 0; j < ny2; ++j) {
      int jv;
      double fv;
      locate(j, ny, ny2, &jv, &fv);
      const double a = at(iu, jv), b = at(iu, jv + 1), c = at(iu + 1, jv), d = at(iu + 1, jv + 1);
      zmat2[static_cast<std::size_t>(i) * ny2 + j] =
          static_cast<float>(c * (1 - fv) * fu + b * (1 - fu) * fv + a * (1 - fu) * (1 - fv) + d * fv * fu);
    }
  }
}

}  // extern "C"
