// lorvane-scene-info PATH.gltf: imports a glTF file without a GPU and prints
// the resulting scene as JSON on standard output (the import's own lines go
// to standard error as usual, and are also listed in the JSON).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "scene/gltf_import.h"
#include "tavroengine/texturizer.h"
#include "tools/common/command_line.h"

using nlohmann::json;
using namespace tavro;

namespace {

// The braces hold plain numbers, so the JSON library builds an array, [x, y, z], and not an
// object.
json vec(glm::vec3 v)
{
    return {v.x, v.y, v.z};
}
json vec(glm::vec4 v)
{
    return {v.x, v.y, v.z, v.w};
}

// glm indexes a matrix by column, so each inner array is a column, not a row. A reader that
// expects rows has to transpose the result.
json columns(const glm::mat4& m)
{
    json out = json::array();
    for (int c = 0; c < 4; c++)
        out.push_back(vec(m[c]));
    return out;
}

// Lists the set flags in the table's order, whatever their bit values. A flag added to
// PrimitiveFlag needs a row here too; until then it shows only in the numeric "flags" value that
// describe prints beside these names.
json flagNames(PrimitiveFlags flags)
{
    using enum PrimitiveFlag;
    static const std::pair<PrimitiveFlag, const char*> names[] = {{KeepNormals, "KeepNormals"},
                                                                  {FlipNormals, "FlipNormals"},
                                                                  {SmoothNormals, "SmoothNormals"},
                                                                  {Solid, "Solid"},
                                                                  {Translucent, "Translucent"},
                                                                  {PushedValue, "PushedValue"},
                                                                  {Overlay, "Overlay"},
                                                                  {Reflective, "Reflective"},
                                                                  {ShadowOnly, "ShadowOnly"},
                                                                  {Hidden, "Hidden"}};
    // Starting from an explicit array makes a primitive without flags print [] where a default
    // json value would print null.
    json out = json::array();
    for (const auto& [bit, name] : names)
        if (flags.has(bit))
            out.push_back(name);
    return out;
}

// Builds the whole document from the scene, the texture registry and the import log without
// changing them. Each list is set to an empty array before its loop, so a scene that lacks
// something still has the key with [] and readers need no test for null. The key names are the
// tool's output format: renaming one breaks whatever reads it.
json describe(const Scene& scene, const Texturizer& registry, const ImportLog& log, bool result)
{
    json out;
    out["result"] = result;
    out["textures"] = json::array();
    // Textures come from the registry's recorded requests, not from the scene, which is why
    // describe needs both. In these nested braces each inner pair starts with a string, and that
    // is what makes the library build an object.
    for (const TextureRequest& r : registry.requests)
        out["textures"].push_back({{"index", r.index},
                                   {"cube", r.cube},
                                   {"width", r.width},
                                   {"height", r.height},
                                   {"channels", r.channels},
                                   {"layers", r.layers},
                                   {"bytes", r.firstBlockBytes}});
    out["materials"] = json::array();
    for (const Material& m : scene.materials)
        out["materials"].push_back({{"baseColorFactor", vec(m.baseColorFactor)},
                                    {"ambient", vec(m.ambient)},
                                    {"diffuse", vec(m.diffuse)},
                                    {"specular", vec(m.specular)},
                                    {"shininess", m.shininess},
                                    {"alphaMode", m.alphaMode},
                                    {"alphaCutoff", m.alphaCutoff},
                                    {"samplerIndex", m.samplerIndex},
                                    {"colorTexture", m.colorTexture},
                                    {"normalTexture", m.normalTexture},
                                    {"diffuseTexture", m.diffuseTexture},
                                    {"specularTexture", m.specularTexture}});
    out["primitives"] = json::array();
    // A primitive's material is not read from the primitive but from its first vertex, at
    // vertexOffset in the shared vertex list. The vertexCount test guards that read: an empty
    // primitive may carry an offset at the very end of the list. Only the first vertex is
    // consulted, so the printed index speaks for the whole primitive only if its vertices agree.
    for (const Primitive& p : scene.primitives)
        out["primitives"].push_back({{"index", p.index},
                                     {"name", p.name},
                                     {"firstIndex", p.firstIndex},
                                     {"indexCount", p.indexCount},
                                     {"vertexOffset", p.vertexOffset},
                                     {"vertexCount", p.vertexCount},
                                     {"firstInstance", p.firstInstance},
                                     {"instanceCount", p.instanceCount},
                                     {"topology", p.topology},
                                     {"flags", p.flags.bits()},
                                     {"flagNames", flagNames(p.flags)},
                                     {"material", p.vertexCount ? scene.vertices[p.vertexOffset].materialIndex : -1}});
    out["instances"] = json::array();
    for (const MeshInstance& i : scene.instances)
        out["instances"].push_back({{"index", i.index},
                                    {"name", i.name},
                                    {"translation", vec(i.translation)},
                                    {"rotation", columns(i.rotation)},
                                    {"scale", vec(i.scale)}});
    // The three kinds of light are gathered in an object of their own and stored under "lights"
    // once complete. Their keys differ: the spot entries have no "constant", and the directional
    // ones carry just direction and color.
    json lights;
    lights["directional"] = json::array();
    for (const DirectionalLight& l : scene.directionalLights)
        lights["directional"].push_back({{"direction", vec(l.direction)}, {"color", vec(l.color)}});
    lights["point"] = json::array();
    for (const PointLight& l : scene.pointLights)
        lights["point"].push_back({{"position", vec(l.position)},
                                   {"color", vec(l.color)},
                                   {"constant", l.constant},
                                   {"linear", l.linear},
                                   {"quadratic", l.quadratic},
                                   {"range", l.range},
                                   {"instance", l.instance}});
    lights["spot"] = json::array();
    for (const SpotLight& l : scene.spotLights)
        lights["spot"].push_back({{"position", vec(l.position)},
                                  {"color", vec(l.color)},
                                  {"linear", l.linear},
                                  {"quadratic", l.quadratic},
                                  {"range", l.range},
                                  {"innerCone", l.innerCone},
                                  {"outerCone", l.outerCone},
                                  {"instance", l.instance}});
    out["lights"] = lights;
    const SceneCamera& c = scene.camera;
    out["camera"] = {{"position", vec(c.position)}, {"target", vec(c.target)}, {"up", vec(c.up)}, {"yfov", c.yfov},
                     {"aspect", c.aspect},          {"znear", c.znear},        {"zfar", c.zfar}};
    // Vertices and indices are given as totals only; the primitives' offsets and counts above
    // refer to these two lists.
    out["vertexCount"] = scene.vertices.size();
    out["indexCount"] = scene.indices.size();
    out["printed"] = log.lines;
    return out;
}

const tools::Usage kUsage{"lorvane-scene-info",
                          "usage: lorvane-scene-info PATH.gltf\n"
                          "Imports a glTF file (JSON or binary) without a GPU and prints the resulting scene as\n"
                          "JSON on standard output; the import's own lines go to standard error.\n"};

} // namespace

int main(int argc, char** argv)
{
    const tools::ParsedCommandLine parsed = tools::parseCommandLine(argc, argv, {});
    // A value here is a finished exit code, so the run ends before the operands are counted.
    if (const auto code = kUsage.answer(parsed))
        return *code;
    // Exactly one operand is accepted, and the message tells none from too many: three paths give
    // "takes one file, not 3".
    if (parsed.line.operands.size() != 1)
        return kUsage.refuse(parsed.line.operands.empty()
                                 ? "needs the glTF file to import"
                                 : "takes one file, not " + std::to_string(parsed.line.operands.size()));
    const std::string& path = parsed.line.operands[0];
    // The scene keeps plain pointers to the context and the registry. Both are declared before it,
    // so they are destroyed after it and outlive those pointers.
    DeviceContext context;
    Texturizer registry;
    registry.headless = true;
    Scene scene;
    scene.texturizer = &registry;
    scene.deviceContext = &context;
    ImportLog log;

    // The import's progress line goes to standard output; keep that stream
    // for the JSON alone while the import runs.
    std::fflush(stdout);
    // Keeps a second descriptor for the real standard output, then points descriptor 1 at standard
    // error. Redirecting the descriptor itself also catches output from code that knows nothing of
    // this tool. The flush before it sends out anything already buffered while it still goes to
    // the right place.
    const int savedStdout = dup(STDOUT_FILENO);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    // Binary glTF carries its buffers inside; the show's own files are JSON.
    std::ifstream file(path, std::ios::binary);
    // Reads the file as raw bytes, with no whitespace skipped. The extra parentheses around the
    // first iterator keep the line from being parsed as a function declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Binary glTF starts with the four characters "glTF"; the size test keeps the comparison
    // inside the buffer. A file that could not be opened leaves bytes empty, so it takes the path
    // route through loadGltf.
    const bool binary = bytes.size() >= 4 && std::equal(bytes.begin(), bytes.begin() + 4, "glTF");
    // Both calls pass the same two vectors and the same log; they differ in whether the importer
    // gets the bytes already read or the path to open.
    const bool result =
        binary ? loadGltfFromMemory(scene, bytes.data(), bytes.size(), glm::vec3(0.0f), glm::vec3(1.0f), &log)
               : loadGltf(scene, path.c_str(), glm::vec3(0.0f), glm::vec3(1.0f), &log);
    // This flush must come before descriptor 1 is restored. Import lines still in the stdio buffer
    // would otherwise be written after the switch and land in front of the JSON.
    std::fflush(stdout);
    dup2(savedStdout, STDOUT_FILENO);
    close(savedStdout);

    // The document is printed whether or not the import succeeded, and the exit code is 0 either
    // way. A script has to look at "result" to tell the two apart, and can find the import's lines
    // under "printed".
    std::cout << describe(scene, registry, log, result).dump(2) << "\n";
    return 0;
}
