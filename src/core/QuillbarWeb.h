#pragma once

#include "weather/Weather.h"
#include "web/Background.h"

#include <QString>

#include <memory>

namespace qb {

// The bar's web side: the weather worker and its trigger, the time signal, push forwarding and
// the update check, with the background tasks they run on (QuillbarWeb.cpp).
struct TBarWeb {
    TBackground Tasks;
    TWeatherTrigger Trigger;
    TTimeSignal TimeSignal;
    bool Running = false; // the weather worker runs
    TSunTimes Sun;
    // Kept across runs so that each answer is asked for at most once a quarter hour.
    std::shared_ptr<TWeatherAnswers> Answers;
    QString RemoteVersion; // the newest version the maker's site names; "Unknown" when not found
};

// The address of the version file, from QUILLBAR_VERSION_URL in the environment or the build;
// empty when neither names one.
QString VersionFileUrl();

} // namespace qb
