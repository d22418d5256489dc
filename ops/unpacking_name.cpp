#include "ops/unpacking_name.h"
#include "sys/sys_paths.h"

Text UnpackingName(const Text& path)
{
    return JoinTexts(WithoutExtension(path), ".zip");
}

Text AlternativeUnpackingName(const Text& path, int n)
{
    return JoinTexts(WithoutExtension(path), "~", std::to_string(n), ".zip");
}
