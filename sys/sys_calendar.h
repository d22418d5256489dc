// The local date and time as the program writes it into its own notes and messages.
#pragma once
#include "sys/sys_text.h"

Text LocalTimeText();  // "YYYY-MM-DD HH:MM", now
