#include "support/SchoolYear.h"

// A school's year: bells Monday to Friday, a half day, Christmas holidays with the
// evening shutdown, an exam day with no events, and entries that overlap.
QByteArray SchoolYearIni()
{
    return "[Events]\n"
           "Count=6\n"
           "E001HH=7\nE001MM=55\nE001EN=1\nE001ET=1\nE001CH=1\n"
           "E001MF=/bells/start.mp3\nE001VL=80\nE001WD=12345\n"
           "E002HH=12\nE002MM=0\nE002EN=1\nE002ET=1\nE002CH=2\n"
           "E002MF=/bells/end.mp3\nE002VL=80\nE002PL=Half day\n"
           "E003HH=20\nE003MM=0\nE003EN=1\nE003ET=5\nE003PL=Holiday\n"
           "E004HH=8\nE004MM=0\nE004EN=0\nE004ET=3\nE004CH=0\n"
           "E005HH=6\nE005MM=0\nE005EN=1\nE005ET=2\nE005VL=40\nE005WD=67\n"
           "E006HH=11\nE006MM=30\nE006EN=1\nE006ET=3\nE006CH=2\n"
           "E006PL=half DAY\nE006WD=12345\n"
           "\n"
           "[Plans]\n"
           "Count=3\n"
           "P001NM=Half day\nP002NM=Holiday\nP003NM=Exam day\n"
           "\n"
           "[Calendar]\n"
           "Count=5\n"
           "C001FD=2026-12-21\nC001LD=2027-01-06\nC001PL=Holiday\n"
           "C001DS=Christmas holidays\n"
           "C002FD=2026-12-23\nC002LD=2026-12-23\nC002PL=Half day\n"
           "C003FD=2027-01-06\nC003LD=2027-01-08\nC003PL=Exam day\n"
           "C004FD=2027-01-06\nC004LD=2027-01-06\nC004PL=Normal\n"
           "C005FD=2028-02-28\nC005LD=2028-03-01\nC005PL=Half day\n";
}
