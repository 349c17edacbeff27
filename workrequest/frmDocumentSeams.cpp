// Plain stand-ins for routines of the work request window that later files
// define. The window calls them already; a file that defines one of them
// removes its stand-in here. (Every routine is defined now.)

#include "workrequest/frmDocument.h"
