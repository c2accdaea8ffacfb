/*
 * Tracks when the daily country reward was last taken. The update stages the current time, the
 * load setter takes a stored text, and IsGainedRewardToday compares the held time with the start
 * of today.
 */
#include "game/player/C_CountryRewardData.h"

#include "game/core/VarList.h"
#include "game/player/RecordClock.h"
#include "game/player/RecordWriter.h"

C_CountryRewardData::C_CountryRewardData() {
    // A week back lies before today, so a fresh record counts as not yet rewarded.
    gainedCountryFirstRewardTime.SetLastUpdateTime(record_clock::Now().AddDays(-7).ToString());
}

bool C_CountryRewardData::IsGainedRewardToday() const {
    // Ten seconds after midnight gives 10 and true; ten seconds before gives -10 and false.
    return TotalSeconds(gainedCountryFirstRewardTime.LastUpdateTime() -
                        record_clock::TodayStart()) >= 0;
}

void C_CountryRewardData::UpdateGainedCountryRewardTime(Callback callback, bool isSave,
                                                        Callback failedCallback) {
    const std::string path = VarList::FBDBGainedCountryRewardTimePath();
    gainedCountryFirstRewardTime.UpdateLastUpdateTime(path, std::move(callback), false);
    RecordWriter::StageCompanion(path, shared_from_this(), std::move(failedCallback));
    if (isSave)
        RecordWriter::Save();
}

std::string C_CountryRewardData::GetCountryRewardTimeString() const {
    return gainedCountryFirstRewardTime.LastUpdateTime().ToString();
}

void C_CountryRewardData::SetGainedCountryRewardTime(const std::string& dateTimeString) {
    gainedCountryFirstRewardTime.SetLastUpdateTime(dateTimeString);
}
