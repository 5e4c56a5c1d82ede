#include "support/VersionInfo.h"

TVersionInfo::TVersionInfo(const QString &FileName) : FPath(FileName)
{
    ReadVersionData();
}

void TVersionInfo::ReadVersionData()
{
    FLoaded = false;
    FDataSize = 0;
    FData.clear();
    FInfoHandle = 0;
}

const TFixedFileInfo *TVersionInfo::FixedInfo() const
{
    return nullptr;
}

TFileVersion TVersionInfo::FileVersion() const
{
    const TFixedFileInfo *info = FixedInfo();
    if (!info)
        return {};
    return {info->dwFileVersionMS, info->dwFileVersionLS};
}

QString FormatFileVersion(const TFileVersion &Version)
{
    return QStringLiteral("%1.%2.%3")
        .arg(Version.MS >> 16)
        .arg(Version.MS & 0xFFFF, 2, 10, QLatin1Char('0'))
        .arg(Version.LS & 0xFFFF, 3, 10, QLatin1Char('0'));
}

QString VersionText(const TVersionInfo &Info)
{
    QString text = QStringLiteral("Version ");
    if (Info.FLoaded && Info.FixedInfo())
        text += FormatFileVersion(Info.FileVersion());
    return text;
}
