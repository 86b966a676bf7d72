#pragma once

// Resource ids shared by the program's resource script and its code.
#define KARGOMER_ICON 1
