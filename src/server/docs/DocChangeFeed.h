#pragma once

#include <vector>

#include "server/docs/DocPath.h"

// What other stores on the same database wrote: the paths of documents whose committed state
// changed, as their writers announced them. Taken on the caller's thread without waiting.
class DocChangeFeed {
public:
    struct Changes {
        std::vector<DocPath> paths;
        // The feed was cut off for a while: any document may have changed meanwhile.
        bool any = false;
    };

    virtual ~DocChangeFeed() = default;
    // What came since the last call.
    virtual Changes Take() = 0;
};
