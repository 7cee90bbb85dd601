/* messages.c: thread mode, device keywords and level checks as a caller sees
 * them. Prints the library's own lines for each misuse. */
#include <stdio.h>

#include "velorc.h"

int main(void)
{
  thrini(2);
  thrini(2);              /* a second call is refused */
  metafl("PNG");          /* a good keyword */
  metafl("met5");         /* a screen keyword */
  metafl("JPEG");         /* unknown: warning 2 */
  errmod("WARN", "MAYBE"); /* warning 2 at level 0, and warning 3 */
  (void)getuni();         /* not at level 1: warning 3 */
  delglb();
  qqthrfin();
  return 0;
}
