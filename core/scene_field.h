#pragma once

// A scene reference from the scene data: the build index of the scene to load.
class SceneField {
public:
    SceneField() = default;
    explicit SceneField(int index) : buildIndex(index) {}
    int BuildIndex() const { return buildIndex; }

private:
    int buildIndex = 0;
};
