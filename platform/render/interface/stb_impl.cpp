// stb_truetype's code, compiled once for the whole program (as a phone build needs it too);
// other files include <stb/stb_truetype.h> for the declarations only.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
