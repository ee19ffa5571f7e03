#pragma once
// The main-thread side of the tile loader's hand-over: the loader calls
// BuildSlice on the main thread and waits for it.
#include <QObject>

namespace engine {

class Land;

class LandHandOver : public QObject {
    Q_OBJECT
public:
    explicit LandHandOver(Land& land) : land_(land) {}

    // Builds loaded cells for one slice of time, unless the running loader
    // is being stopped; More tells the loader whether cells are left.
    Q_INVOKABLE void BuildSlice();
    bool More = false;

private:
    Land& land_;
};

}  // namespace engine
