#include "ops/unpacking_name.h"
#include "sys/sys_paths.h"

Text UnpackingName(const Text& path)
{
    return JoinTexts(WithoutExtension(path), L".zip");
}

Text AlternativeUnpackingName(const Text& path, int n)
{
    return JoinTexts(WithoutExtension(path), L"~", NumberText(static_cast<unsigned>(n)), L".zip");
}
