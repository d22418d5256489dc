/*
 * Windows entry point that hands the whole program to StartUp.
 */
#include <windows.h>
#include "app/startup.h"
#include "sys/sys_exit.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { StartUp(); }
