// The blocks the C++ side fills and the shaders read, compared member by
// member: the offsets, array lengths and strides the compiled SPIR-V itself
// declares (spirv-cross's reflection of the embedded modules) against the
// C++ records' offsetof, sizeof and capacities. The modules carry no names,
// so a member is found by its place in its block.
#include <cstddef>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "scene/scene_records.h"
#include "scene/shader_data.h"
#include "shaders/embedded_shaders.h"
#include "tavroengine/pipeline/post_pipeline.h"
#include "tavroengine/pipeline/shadowcube_pipeline.h"
#include "tests/support/process.h"
#include "tests/support/temp_folder.h"

namespace lorvane::test {
namespace {

using nlohmann::json;
using namespace tavro;

// One member the C++ side writes: its place among the block's members, its
// byte offset, and for an array its length, stride and element's members.
struct Member {
    // Index into the reflection's "members" list. Places missing from a table, such as 2 and 6 in
    // kPointLight, belong to shader members that are not compared, so adding a member in the
    // middle of a shader block shifts the places after it.
    size_t place;
    const char* name;
    // Counted from the start of the enclosing struct; for an array element's members that is the
    // start of one element, not of the block.
    size_t offset;
    // Zero marks a plain member, and expectMembers then also insists that the shader declares no
    // array there.
    uint32_t arrayLength = 0;
    // Bytes from one element to the next, compared only when arrayLength is not zero.
    size_t arrayStride = 0;
    // Left null when the elements are vectors or matrices, which have no member list of their own
    // to descend into.
    const std::vector<Member>* element = nullptr;
};

const std::vector<Member> kDirectionalLight = {
    {0, "direction", offsetof(DirectionalLight, direction)},
    {1, "color", offsetof(DirectionalLight, color)},
    {2, "lightSpace", offsetof(DirectionalLight, lightSpace)},
    {3, "glowExponent", offsetof(DirectionalLight, glowExponent)},
};
const std::vector<Member> kPointLight = {
    {0, "position", offsetof(PointLight, position)},     {1, "color", offsetof(PointLight, color)},
    {3, "constant", offsetof(PointLight, constant)},     {4, "linear", offsetof(PointLight, linear)},
    {5, "quadratic", offsetof(PointLight, quadratic)},   {7, "scatterMax", offsetof(PointLight, scatterMax)},
    {8, "shadowSlot", offsetof(PointLight, shadowSlot)},
};
const std::vector<Member> kSpotLight = {
    {0, "position", offsetof(SpotLight, position)},
    {1, "color", offsetof(SpotLight, color)},
    {2, "lightSpace", offsetof(SpotLight, lightSpace)},
    {3, "constant", offsetof(SpotLight, constant)},
    {4, "linear", offsetof(SpotLight, linear)},
    {5, "quadratic", offsetof(SpotLight, quadratic)},
    {7, "scatterStrength", offsetof(SpotLight, scatterStrength)},
    {8, "shadowSlot", offsetof(SpotLight, shadowSlot)},
    {11, "direction", offsetof(SpotLight, direction)},
    {12, "innerCone", offsetof(SpotLight, innerCone)},
    {13, "outerCone", offsetof(SpotLight, outerCone)},
};
const std::vector<Member> kTubeLight = {
    {0, "start", offsetof(TubeLight, start)},           {1, "axis", offsetof(TubeLight, axis)},
    {2, "color", offsetof(TubeLight, color)},           {3, "constant", offsetof(TubeLight, constant)},
    {4, "linear", offsetof(TubeLight, linear)},         {5, "quadratic", offsetof(TubeLight, quadratic)},
    {7, "scatterMax", offsetof(TubeLight, scatterMax)}, {8, "shadowSlot", offsetof(TubeLight, shadowSlot)},
};
// The corners are four vec4 values at a stride of sizeof(glm::vec4), 16 bytes, with no element
// table because a vec4 is not a struct.
const std::vector<Member> kQuadLight = {
    {0, "corners", offsetof(QuadLight, corners), 4, sizeof(glm::vec4)},
    {1, "normal", offsetof(QuadLight, normal)},
    {2, "color", offsetof(QuadLight, color)},
    {3, "constant", offsetof(QuadLight, constant)},
    {4, "linear", offsetof(QuadLight, linear)},
    {5, "quadratic", offsetof(QuadLight, quadratic)},
    {7, "coneCos", offsetof(QuadLight, coneCos)},
    {8, "scatterStrength", offsetof(QuadLight, scatterStrength)},
    {9, "apexOffset", offsetof(QuadLight, apexOffset)},
    {10, "shadowSlot", offsetof(QuadLight, shadowSlot)},
};
// The light arrays take their stride from the k...BlockBytes constants and their length from the
// kMax... capacities, so a changed capacity or record size on one side alone shows up here. Each
// of them also points to the table for its element, which expectMembers follows.
const std::vector<Member> kSceneUniforms = {
    {0, "directionalLightCount", offsetof(SceneUniforms, directionalLightCount)},
    {1, "pointLightCount", offsetof(SceneUniforms, pointLightCount)},
    {2, "spotLightCount", offsetof(SceneUniforms, spotLightCount)},
    {3, "tubeLightCount", offsetof(SceneUniforms, tubeLightCount)},
    {4, "quadLightCount", offsetof(SceneUniforms, quadLightCount)},
    {5, "shadowFar", offsetof(SceneUniforms, shadowFar)},
    {6, "glowThresholdCopy", offsetof(SceneUniforms, glowThresholdCopy)},
    {7, "fogDensity", offsetof(SceneUniforms, fogDensity)},
    {8, "fogColor", offsetof(SceneUniforms, fogColor)},
    {10, "skyView", offsetof(SceneUniforms, skyView)},
    {11, "view", offsetof(SceneUniforms, view)},
    {12, "projection", offsetof(SceneUniforms, projection)},
    {13, "cameraPosition", offsetof(SceneUniforms, cameraPosition)},
    {15, "directionalLights", offsetof(SceneUniforms, directionalLights), kMaxDirectionalLights, kDirectionalBlockBytes,
     &kDirectionalLight},
    {16, "pointLights", offsetof(SceneUniforms, pointLights), kMaxPointLights, kPointBlockBytes, &kPointLight},
    {17, "spotLights", offsetof(SceneUniforms, spotLights), kMaxSpotLights, kSpotBlockBytes, &kSpotLight},
    {18, "tubeLights", offsetof(SceneUniforms, tubeLights), kMaxTubeLights, kTubeBlockBytes, &kTubeLight},
    {19, "quadLights", offsetof(SceneUniforms, quadLights), kMaxQuadLights, kQuadBlockBytes, &kQuadLight},
    {20, "normalMatrices", offsetof(SceneUniforms, normalMatrices), kMaxInstances, sizeof(NormalMatrix)},
};
const std::vector<Member> kNodeMatrices = {
    {0, "model", offsetof(NodeMatrices, model), kMaxInstances, sizeof(glm::mat4)},
};
const std::vector<Member> kMaterial = {
    {0, "baseColorFactor", offsetof(Material, baseColorFactor)},
    {1, "ambient", offsetof(Material, ambient)},
    {3, "diffuse", offsetof(Material, diffuse)},
    {5, "specular", offsetof(Material, specular)},
    {6, "shininess", offsetof(Material, shininess)},
    {7, "alphaMode", offsetof(Material, alphaMode)},
    {8, "alphaCutoff", offsetof(Material, alphaCutoff)},
    {9, "reflectivity", offsetof(Material, reflectivity)},
    {10, "refractiveIndex", offsetof(Material, refractiveIndex)},
    {11, "samplerIndex", offsetof(Material, samplerIndex)},
    {12, "colorTexture", offsetof(Material, colorTexture)},
    {13, "normalTexture", offsetof(Material, normalTexture)},
    {14, "diffuseTexture", offsetof(Material, diffuseTexture)},
    {15, "specularTexture", offsetof(Material, specularTexture)},
};
// The whole array the material buffer holds.
const std::vector<Member> kMaterials = {
    {0, "materials", 0, kMaxMaterials, sizeof(Material), &kMaterial},
};
// A table for a push block has to list every member without gaps, because the test compares its
// length with the shader's member count.
const std::vector<Member> kPostParams = {
    {0, "brightness", offsetof(PostParams, brightness)},     {1, "blurSpacing", offsetof(PostParams, blurSpacing)},
    {2, "blurStrength", offsetof(PostParams, blurStrength)}, {3, "gamma", offsetof(PostParams, gamma)},
    {4, "exposure", offsetof(PostParams, exposure)},
};
const std::vector<Member> kCubePush = {
    {0, "faceMvp", offsetof(CubePush, faceMvp)},
    {1, "lightCenter", offsetof(CubePush, lightCenter)},
};
// The shadow map's light transform and the scene's glow threshold: one value each.
const std::vector<Member> kOneValue = {{0, "value", 0}};

// The reflection of one embedded module.
json reflect(const uint32_t* words, uint32_t byteSize)
{
    // Both files live in this folder, so it has to stay in scope until the reflection has been
    // parsed.
    TempFolder folder("shader-layout");
    const std::filesystem::path spirv = folder.path / "module.spv";
    const std::filesystem::path reflection = folder.path / "module.json";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before spirv-cross opens it.
    std::ofstream(spirv, std::ios::binary).write(reinterpret_cast<const char*>(words), byteSize);
    // The result of the command is not looked at here: a failed run shows up below as an output
    // file that is absent or does not parse.
    run("spirv-cross '" + spirv.string() + "' --reflect --output '" + reflection.string() + "'");
    std::ifstream in(reflection);
    // The null value returned here is not an object, so the caller's is_object check reports the
    // missing reflection.
    if (!in)
        return json();
    // The last argument turns parse exceptions off. Malformed text then gives a discarded value,
    // which fails the same is_object check instead of throwing out of the test.
    return json::parse(in, nullptr, false);
}

// Checks the members of the struct type typeId against the C++ side,
// arrays' elements included; `where` names it in messages.
void expectMembers(const json& types, const std::string& typeId, const std::vector<Member>& members,
                   const std::string& where)
{
    // Looking up an absent key in a const json object is undefined behaviour, so the key is
    // checked first. A failed ASSERT returns from this call alone; the test's loop goes on to the
    // next block.
    ASSERT_TRUE(types.contains(typeId)) << where;
    const json& declared = types[typeId]["members"];
    for (const Member& member : members) {
        const std::string name = where + "." + member.name;
        // Guards the index below, which is not bounds-checked on a const array. It also catches a
        // shader block that has become shorter than the C++ table.
        ASSERT_LT(member.place, declared.size()) << name;
        const json& spirv = declared[member.place];
        // The fallback is the largest size_t, which no real offset equals, so a member without a
        // declared offset fails even where the expected offset is 0.
        EXPECT_EQ(spirv.value("offset", size_t(-1)), member.offset) << name;
        if (member.arrayLength == 0) {
            EXPECT_FALSE(spirv.contains("array")) << name << " is an array in the shader";
            continue;
        }
        ASSERT_TRUE(spirv.contains("array")) << name << " is no array in the shader";
        // The reflection gives array dimensions as a list, so the length is wrapped in one too:
        // the four corners of a quad light must read [4]. An array of arrays would have a second
        // entry and fail.
        EXPECT_EQ(spirv["array"], json::array({member.arrayLength})) << name << ": its length";
        EXPECT_EQ(spirv.value("array_stride", size_t(0)), member.arrayStride) << name << ": its stride";
        // The "type" of a struct array is the id of its element type, another key in types. One
        // descent covers the whole array, since all elements share a layout; the "[]" in the name
        // marks that level in messages.
        if (member.element)
            expectMembers(types, spirv["type"].get<std::string>(), *member.element, name + "[]");
    }
}

// The size of a push block's member types.
size_t bytesOf(const std::string& type)
{
    // Sizes are those of the bare type, without padding after it, because the caller wants the
    // byte where the last member ends.
    if (type == "float" || type == "int")
        return 4;
    // Three 4-byte floats: a vec3 is aligned to 16 bytes in these blocks but occupies 12.
    if (type == "vec3")
        return 12;
    if (type == "vec4")
        return 16;
    if (type == "mat4")
        return 64;
    // An unlisted type fails the test without stopping it. Pushing such a type as a block's last
    // member means adding its size above.
    ADD_FAILURE() << "a push member of type " << type;
    return 0;
}

// Decides which list of the reflection blockOf searches and how the test checks the block's size.
enum class Kind { Uniform, Push };

// One block of one module, paired with the C++ table it must match. Here byteSize is the length of
// the SPIR-V module, while byteCount is the length of the block itself.
struct BlockCase {
    const char* shader;
    const uint32_t* words;
    uint32_t byteSize;
    Kind kind;
    uint32_t binding; // set 0; uniform blocks only
    size_t byteCount; // what the C++ side binds or pushes
    const std::vector<Member>* members;
};

// The block of the reflection that the case names: its uniform buffer at
// set 0 and the binding, or its push constants.
std::optional<json> blockOf(const json& reflection, const BlockCase& block)
{
    const char* list = block.kind == Kind::Uniform ? "ubos" : "push_constants";
    // Checked first because the loop below indexes a const json object, where the key has to
    // exist.
    if (!reflection.contains(list))
        return std::nullopt;
    // Push constants have neither set nor binding, and a shader entry point can use just one such
    // block, so the first entry is taken. For uniform buffers the fallback of -1 keeps an entry
    // without a set or binding from matching set 0 or binding 0.
    for (const json& entry : reflection[list])
        if (block.kind == Kind::Push ||
            (entry.value("set", -1) == 0 && entry.value("binding", -1) == int(block.binding)))
            return entry;
    return std::nullopt;
}

// Supplies two neighbouring initialisers of a BlockCase, words and byteSize: MODULE(scene_vert)
// becomes shaders::scene_vert_spv, shaders::scene_vert_spv_size.
#define MODULE(name) shaders::name##_spv, shaders::name##_spv_size

// Takes each case from module to reflection to block, checks the block's total size, and then
// hands its struct type to expectMembers for the layout inside.
TEST(ShaderLayout, BlocksMatchTheCppRecords)
{
    // "command -v" prints where a program is found and prints nothing otherwise, so empty output
    // means the tool is absent. Stopping here gives one clear message instead of a failure for
    // every case.
    ASSERT_FALSE(run("command -v spirv-cross").empty()) << "spirv-cross is not installed (scripts/install-deps.sh)";
    // Several rows use the same C++ table because each module carries its own declaration of the
    // block, and one shader can drift while the others still match. The binding is part of the
    // check too: SceneUniforms is expected at 3 in the scene shaders but at 1 in the skybox ones.
    const BlockCase cases[] = {
        {"scene.vert", MODULE(scene_vert), Kind::Uniform, 3, sizeof(SceneUniforms), &kSceneUniforms},
        {"scene.vert", MODULE(scene_vert), Kind::Uniform, 2, sizeof(NodeMatrices), &kNodeMatrices},
        {"scene.frag", MODULE(scene_frag), Kind::Uniform, 3, sizeof(SceneUniforms), &kSceneUniforms},
        {"scene.frag", MODULE(scene_frag), Kind::Uniform, 7, sizeof(Material) * kMaxMaterials, &kMaterials},
        {"scene.frag", MODULE(scene_frag), Kind::Push, 0, sizeof(float), &kOneValue},
        {"scene.frag single target", MODULE(scene_frag_single_target), Kind::Uniform, 7,
         sizeof(Material) * kMaxMaterials, &kMaterials},
        {"skybox.vert", MODULE(skybox_vert), Kind::Uniform, 1, sizeof(SceneUniforms), &kSceneUniforms},
        {"skybox.frag", MODULE(skybox_frag), Kind::Uniform, 1, sizeof(SceneUniforms), &kSceneUniforms},
        {"shadowcube.vert", MODULE(shadowcube_vert), Kind::Uniform, 0, sizeof(NodeMatrices), &kNodeMatrices},
        {"shadowcube.vert", MODULE(shadowcube_vert), Kind::Push, 0, sizeof(CubePush), &kCubePush},
        {"shadowcube.frag", MODULE(shadowcube_frag), Kind::Uniform, 1, sizeof(SceneUniforms), &kSceneUniforms},
        {"shadowmap.vert", MODULE(shadowmap_vert), Kind::Push, 0, sizeof(glm::mat4), &kOneValue},
        {"post.frag", MODULE(post_frag), Kind::Push, 0, sizeof(PostParams), &kPostParams},
    };
    for (const BlockCase& block : cases) {
        // Prefix for every message of this case, for example "scene.vert binding 3", to which
        // expectMembers appends the member names.
        const std::string where =
            std::string(block.shader) +
            (block.kind == Kind::Push ? " push constants" : " binding " + std::to_string(block.binding));
        const json reflection = reflect(block.words, block.byteSize);
        // Catches both results of a failed reflect, the null value and the discarded one, before
        // anything is looked up in them.
        ASSERT_TRUE(reflection.is_object()) << where << ": no reflection";
        const std::optional<json> found = blockOf(reflection, block);
        ASSERT_TRUE(found) << where << ": no such block";
        // The block entry does not hold its members itself; it names a struct type, whose members
        // are listed under that id in types.
        const std::string typeId = (*found)["type"].get<std::string>();
        const json& types = reflection["types"];
        if (block.kind == Kind::Uniform) {
            // The fallback of 0 differs from every uniform size in the table, so a block without a
            // declared size fails.
            EXPECT_EQ(found->value("block_size", size_t(0)), block.byteCount) << where << ": its size";
        } else {
            // A push block ends where its last member does: every member is
            // the C++ side's, and it pushes no byte past that end.
            const json& declared = types[typeId]["members"];
            // Has to come before back(), which needs a non-empty list.
            ASSERT_EQ(declared.size(), block.members->size()) << where << ": its members";
            const json& last = declared.back();
            // End of the block as offset plus size of its last member. For shadowmap.vert, a
            // single mat4 at offset 0 gives 0 + 64 = 64, the sizeof(glm::mat4) that its row
            // expects.
            EXPECT_EQ(last.value("offset", size_t(0)) + bytesOf(last["type"].get<std::string>()), block.byteCount)
                << where << ": its size";
        }
        expectMembers(types, typeId, *block.members, where);
    }
}

} // namespace
} // namespace lorvane::test
