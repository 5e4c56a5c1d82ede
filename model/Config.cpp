#include "model/Config.h"

#include "model/UIniFilesExt.h"

#include <QWidget>

TAppConfig *AppConfig = nullptr;

namespace {

const QString SectionOptions = QStringLiteral("Options");
const QString SectionPosition = QStringLiteral("MainEventsPos");

} // namespace

TAppConfig::TAppConfig(const QString &IniFileName) : IniFileName(IniFileName) {}

void TAppConfig::Load()
{
    LoadFromIni(TIniFileExt(IniFileName));
}

void TAppConfig::Save()
{
    TIniFileExt Ini(IniFileName);
    SaveToIni(Ini);
    Ini.UpdateFile();
}

void TAppConfig::LoadFromIni(const TIniFileExt &Ini)
{
    StartWin = Ini.ReadBool(SectionOptions, QStringLiteral("StartWin"), StartWin);
    StartMin = Ini.ReadBool(SectionOptions, QStringLiteral("StartMin"), StartMin);
    HistoryDays =
        qMax(1, Ini.ReadInteger(SectionOptions, QStringLiteral("HistoryDays"), HistoryDays));
    Left = Ini.ReadInteger(SectionPosition, QStringLiteral("Left"), Left);
    Top = Ini.ReadInteger(SectionPosition, QStringLiteral("Top"), Top);
    Width = Ini.ReadInteger(SectionPosition, QStringLiteral("Width"), Width);
    Height = Ini.ReadInteger(SectionPosition, QStringLiteral("Height"), Height);
    Plans.LoadFromIni(Ini);
    Events.LoadFromIni(Ini);
    Plans.AdoptEvents(Events);
}

void TAppConfig::SaveToIni(TIniFileExt &Ini) const
{
    Ini.WriteBool(SectionOptions, QStringLiteral("StartWin"), StartWin);
    Ini.WriteBool(SectionOptions, QStringLiteral("StartMin"), StartMin);
    // Written only when chosen, so that the files of everyone else stay as they were.
    if (HistoryDays != DefaultHistoryDays)
        Ini.WriteInteger(SectionOptions, QStringLiteral("HistoryDays"), HistoryDays);
    Ini.WriteInteger(SectionPosition, QStringLiteral("Left"), Left);
    Ini.WriteInteger(SectionPosition, QStringLiteral("Top"), Top);
    Ini.WriteInteger(SectionPosition, QStringLiteral("Width"), Width);
    Ini.WriteInteger(SectionPosition, QStringLiteral("Height"), Height);
    Events.SaveToIni(Ini);
    Plans.SaveToIni(Ini);
}

void TAppConfig::StorePosition(const QWidget *Form)
{
    Left = Form->x();
    Top = Form->y();
    Width = Form->width();
    Height = Form->height();
}

void TAppConfig::RestorePosition(QWidget *Form) const
{
    if (Width == 0 || Height == 0)
        return;
    Form->move(Left, Top);
    Form->resize(Width, Height);
}
