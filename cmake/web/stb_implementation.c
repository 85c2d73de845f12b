/* The browser build's stb_truetype and stb_image_write code, compiled from Debian's headers
   (on the desktop it comes from Debian's libstb). */
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#include <stb_truetype.h>
