/*
 * MessageWatch asks through OK/Cancel boxes, true only for OK, and tells through plain ones.
 */
#include "app/message_watch.h"
#include "sys/sys_messages.h"

bool MessageWatch::Ask(const Text& question) { return ShowMessage(question, OkCancel) == Ok; }

void MessageWatch::Tell(const Text& message) { ShowMessage(message); }
