#pragma once
#include <vector>

#include <glm/glm.hpp>
#include <tiny_gltf.h>

namespace tavro {

struct NodeTransform {
    glm::mat4 matrix{1.0f};   // M
    glm::mat4 rotation{1.0f}; // R
    glm::vec3 translation{0.0f};
    glm::vec3 scale{1.0f};
};

// Places glTF nodes in the scene: optional Y-up to Z-up conversion, a global
// scale and offset, and the transform of the nearest node on the way up that
// has one (further ancestors do not contribute).
class NodeTransformEvaluator {
public:
    NodeTransformEvaluator(bool convertAxes, glm::vec3 globalScale, const tinygltf::Model& model,
                           glm::vec3 globalOffset);
    NodeTransform evaluate(int node) const;

private:
    bool convertAxes;
    glm::vec3 globalScale;
    const tinygltf::Model& model;
    glm::vec3 globalOffset;
    // Per node: the first other node that lists it as a child, or -1. Built
    // once, so a walk up costs one step per ancestor.
    std::vector<int> parents;
};

// Splits an affine matrix into translation, rotation (as a quaternion) and scale.
void decomposeMatrix(const glm::mat4& m, glm::vec3& translation, glm::quat& rotation, glm::vec3& scale);

} // namespace tavro
