#pragma once

#include <QImage>
#include <QUrl>

#include <functional>

namespace qb {

// Fetches the picture a web address names, for buttons made from dropped links. UI thread; the
// answer comes later from the event loop, never from within Fetch, and never after the fetcher
// is gone.
class IPictureFetch {
public:
    // `answered`: the server answered 200; `picture`: the decoded body, null when it is none.
    using TDone = std::function<void(bool answered, const QImage& picture)>;

    virtual ~IPictureFetch() = default;
    virtual void Fetch(const QUrl& address, TDone done) = 0;
};

} // namespace qb
