/* formulas.c: a gallery of formulas set by the typesetter (texmod "ON"):
   scripts, fractions, roots, sums and integrals with limits, growing
   brackets, accents, Greek letters and symbols, each line once in the
   stroke font and once in a TrueType font, to PNG, PDF and SVG (files
   formulas.png, formulas.pdf, formulas.svg). */
#include <stdio.h>

#include "velorc.h"

static const char *const formulas[] = {
    "$x^2 + y_i^3 = \\frac{1}{x+y}$",
    "$\\sqrt{a^2+b^2} \\quad \\sqrt[3]{\\frac{x}{2}}$",
    "$\\sum_{i=1}^{n} i = \\frac{n(n+1)}{2}$",
    "$\\int_0^\\infty e^{-x^2} dx = \\frac{\\sqrt{\\pi}}{2}$",
    "$\\left( \\frac{a}{b} \\right) \\neq \\overline{xy} + \\hat{a} \\cdot \\vec{v}$",
    "$\\lim_{x \\to 0} \\frac{\\sin x}{x} = 1 \\qquad \\alpha\\beta\\gamma \\le \\Omega$",
};

static void gallery(const char *device) {
  char file[32];
  snprintf(file, sizeof file, "formulas.%s", device);
  metafl(device);
  setfil(file);
  filmod("DELETE");
  scrmod("REVERS");
  velini();
  texmod("ON");
  height(60);
  for (int i = 0; i < 6; ++i) messag(formulas[i], 100, 120 + 320 * i);
  tffont("DejaVuSans.ttf");
  shdcha();
  for (int i = 0; i < 6; ++i) messag(formulas[i], 1550, 120 + 320 * i);
  velfin();
}

int main(void) {
  gallery("png");
  gallery("pdf");
  gallery("svg");
  return 0;
}
