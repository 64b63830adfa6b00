/*
 * Works out where a glTF node stands in the scene. The constructor inverts the file's child lists
 * into a parent table; evaluate then starts from the axis conversion and global scale, climbs that
 * table until a node has a transform of its own, and hands the product to decomposeMatrix for
 * separate translation, rotation and scale. The model is held by reference, so it must outlive the
 * evaluator and keep its node count.
 */
#include "scene/node_transform.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tavro {

NodeTransformEvaluator::NodeTransformEvaluator(bool convertAxes, glm::vec3 globalScale, const tinygltf::Model& model,
                                               glm::vec3 globalOffset)
    : convertAxes(convertAxes),
      globalScale(globalScale),
      model(model),
      globalOffset(globalOffset),
      parents(model.nodes.size(), -1)
{
    for (size_t i = 0; i < model.nodes.size(); i++)
        for (int child : model.nodes[i].children)
            if (child >= 0 && size_t(child) < parents.size() && size_t(child) != i && parents[size_t(child)] == -1)
                parents[size_t(child)] = int(i);
}

NodeTransform NodeTransformEvaluator::evaluate(int node) const
{
    glm::mat4 m(1.0f);
    if (convertAxes) {
        // (x, y, z) -> (x, -z, y): the file's Y-up becomes the scene's Z-up.
        const glm::mat4 c(glm::vec4(1, 0, 0, 0), glm::vec4(0, 0, 1, 0), glm::vec4(0, -1, 0, 0), glm::vec4(0, 0, 0, 1));
        m = m * c;
    }
    m = glm::scale(m, globalScale);

    // A cycle in the node hierarchy would walk up forever; no chain is
    // longer than the node count.
    int k = node;
    for (size_t steps = 0; k >= 0 && size_t(k) < model.nodes.size() && steps <= model.nodes.size(); steps++) {
        const tinygltf::Node& n = model.nodes[size_t(k)];
        bool hasTransform = false;
        if (n.translation.size() == 3) {
            m = glm::translate(m, glm::vec3(float(n.translation[0]), float(n.translation[1]), float(n.translation[2])));
            hasTransform = true;
        }
        if (n.rotation.size() == 4) {
            // glTF stores x, y, z, w, while this glm constructor takes w first.
            const glm::quat q(float(n.rotation[3]), float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2]));
            m = m * glm::mat4_cast(q);
            hasTransform = true;
        }
        if (n.scale.size() == 3) {
            m = glm::scale(m, glm::vec3(float(n.scale[0]), float(n.scale[1]), float(n.scale[2])));
            hasTransform = true;
        }
        // A node that carries both forms gets both: the matrix multiplies onto translation,
        // rotation and scale.
        if (n.matrix.size() == 16) {
            glm::mat4 own;
            // glTF matrices are column-major like glm's, so element 12 lands in own[3][0], the x
            // translation.
            for (int c = 0; c < 4; c++)
                for (int r = 0; r < 4; r++)
                    own[c][r] = float(n.matrix[size_t(c * 4 + r)]);
            m = m * own;
            hasTransform = true;
        }
        if (hasTransform)
            break;
        k = parents[size_t(k)];
    }

    NodeTransform result;
    result.matrix = m;
    glm::quat rotation;
    decomposeMatrix(m, result.translation, rotation, result.scale);
    result.rotation = glm::mat4_cast(rotation);
    // Added after the split, so the offset is not scaled by globalScale, and result.matrix does
    // not contain it.
    result.translation += globalOffset;
    return result;
}

void decomposeMatrix(const glm::mat4& m, glm::vec3& translation, glm::quat& rotation, glm::vec3& scale)
{
    translation = glm::vec3(m[3]);
    glm::vec3 axes[3] = {glm::vec3(m[0]), glm::vec3(m[1]), glm::vec3(m[2])};
    scale = glm::vec3(glm::length(axes[0]), glm::length(axes[1]), glm::length(axes[2]));
    // A mirrored matrix keeps a proper rotation by carrying the mirror in x.
    if (glm::dot(glm::cross(axes[0], axes[1]), axes[2]) < 0.0f)
        scale.x = -scale.x;
    // For diag(1, -2, 1) the mirror gives scale (-1, 2, 1) and r becomes a half turn about z. An
    // axis of zero length keeps its identity column instead of being divided by zero.
    glm::mat3 r(1.0f);
    for (int i = 0; i < 3; i++)
        if (scale[i] != 0.0f && std::isfinite(scale[i]))
            r[i] = axes[i] / scale[i];
    rotation = glm::normalize(glm::quat_cast(r));
    if (!std::isfinite(rotation.w) || !std::isfinite(rotation.x))
        rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

} // namespace tavro
