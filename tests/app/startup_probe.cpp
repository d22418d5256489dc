// The program's own start-up, linked with the recorded data folder and data root (recorded_data_root.cpp).
#include <windows.h>
#include "app/startup.h"
#include "sys/sys_exit.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { StartUp(); }
