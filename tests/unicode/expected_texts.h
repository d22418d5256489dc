// The program's own texts, written once as the characters they are: whatever the code page, a
// window, dialog or message of the program reads back as exactly these.
#pragma once

inline constexpr wchar_t kTitle[] = L"Brinkvale";
inline constexpr wchar_t kFolderLabel[] = L"QQ安装目录：";
inline constexpr wchar_t kAccountLabel[] = L"欲备份的账号：";
inline constexpr wchar_t kSkipPictures[] = L"不备份聊天内容中的图片";
inline constexpr wchar_t kBackupButton[] = L"备份数据";
inline constexpr wchar_t kRestoreButton[] = L"还原数据";
inline constexpr wchar_t kHint[] =
    L"提示：本软件可以备份还原您的QQ中的聊天记录以及QQ聊天表情，网络备忘录等，备份完成的文件请勿修改其文件名，"
    L"将其保存至网盘即可。";
inline constexpr wchar_t kLinks[] = L"访问官网|空间";
inline constexpr wchar_t kFilter[] = L"QQ数据备份文件（*.qq）";
inline constexpr wchar_t kFileTypeName[] = L"QQ数据备份文件";

inline constexpr wchar_t kMessageTitle[] = L"信息：";
inline constexpr wchar_t kNoArchiver[] =
    L"您没有安装winrar压缩、360压缩或者7-Zip压缩软件，无法使用本软件，请安装后再使用本软件。";
inline constexpr wchar_t kNoQq[] = L"软件没有找到您的QQ安装目录，请安装最新版QQ后重启本软件。";
inline constexpr wchar_t kNoAccount[] = L"没有找到可以备份的QQ账号。";
inline constexpr wchar_t kBackupDone[] = L"数据备份成功！请勿修改其文件名，将其上传至您的网盘，配合本软件即可进行数据还原。";
inline constexpr wchar_t kRestoreDone[] = L"数据还原成功！请启动QQ查看！";
inline constexpr wchar_t kUnreadable[] = L"数据还原失败！无法读取备份文件。";
inline constexpr wchar_t kStopAndClose[] = L"备份或还原正在进行中，确定要停止并关闭本软件吗？";

inline constexpr wchar_t kRestoreJobTitle[] = L"正在还原数据";
inline constexpr wchar_t kUnpackingStep[] = L"正在解压……";
inline constexpr wchar_t kCancel[] = L"取消";
