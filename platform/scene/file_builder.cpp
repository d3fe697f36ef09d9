/*
 * Turns the JSON text of a scene or template file into a tree of live objects, in steps that a
 * caller can spread over time. Parsing fills document_ and seeds stack_; creating objects pops
 * that stack, pushes children back on it, and records ids in ids_ and unfilled field blocks in
 * fills_. Field values are set in a later pass, so a reference can name an object that stands
 * further down the file. The queued entries point into document_, which must therefore stay
 * unchanged until the fields are filled. The first error ends the build and carries the file label
 * and a JSON pointer.
 */
#include "platform/scene/file_builder.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <unordered_set>

#include <fmt/format.h>

#include "platform/core/world.h"
#include "platform/scene/scene_file.h"

namespace engine::scene::detail {

namespace {

// Supplies the "got ..." half of the error messages, article included. Signed and unsigned
// integers share one wording because the parser stores them as two types, a difference that means
// nothing to the author of a file.
std::string_view describe(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            return "a fractional number";
        case Json::value_t::string:
            return "a text";
        case Json::value_t::array:
            return "a list";
        case Json::value_t::object:
            return "an object";
        default:
            return "binary data";
    }
}

// JSON pointer escaping: a key may itself hold '/' or '~'.
std::string child(const std::string& pointer, std::string_view key) {
    // Escapes character by character in one pass, so the '~' of an escape just written is not
    // escaped again: child("/root", "a/b") gives "/root/a~1b", and a key "a~b" gives "/root/a~0b".
    std::string result = pointer;
    result += '/';
    for (char c : key) {
        if (c == '~') {
            result += "~0";
        } else if (c == '/') {
            result += "~1";
        } else {
            result += c;
        }
    }
    return result;
}

// The step into a list element, as in "/objects/2". Indexes count from 0, and digits need no
// escaping.
std::string child(const std::string& pointer, std::size_t index) {
    return fmt::format("{}/{}", pointer, index);
}

// Quotes a text from the file for a message, cut short so a huge value keeps messages readable.
std::string excerpt(std::string_view text) {
    // Counted in bytes. A text of exactly 60 is quoted whole; one of 61 loses its last byte and
    // gains the dots.
    constexpr std::size_t kLimit = 60;
    if (text.size() <= kLimit) {
        return fmt::format("\"{}\"", text);
    }
    return fmt::format("\"{}...\"", text.substr(0, kLimit));
}

// Returns a pointer into the node itself, not a copy, which is why callers may queue it for the
// later field pass. Null means the key is absent; a key given as JSON null still yields a pointer,
// so callers that care must test is_null themselves.
const Json* member(const Json& node, std::string_view key) {
    auto found = node.find(key);
    return found == node.end() ? nullptr : &*found;
}

// Exact, case-sensitive match against a short list. The callers use it to refuse unknown keys, so
// a misspelt optional key becomes an error rather than being silently ignored.
bool allowed(std::string_view key, std::initializer_list<std::string_view> keys) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Supplies the "expected ..." half of the messages. Float says "a number" and not "a fractional
// number" because number() accepts integers too. The switch has no default, so the "?" after it is
// reached just for a value outside the listed kinds.
std::string expectation(FieldKind kind) {
    switch (kind) {
        case FieldKind::Bool:
            return "a boolean";
        case FieldKind::Int:
            return "an integer";
        case FieldKind::Float:
            return "a number";
        case FieldKind::Text:
            return "a text";
        case FieldKind::Vec2:
            return "[x, y]";
        case FieldKind::Vec3:
            return "[x, y, z]";
        case FieldKind::Color:
            return "a colour [r, g, b, a], \"#rrggbb\" or \"#rrggbbaa\"";
        case FieldKind::Object:
            return "an object reference (a path, \"#id\", {\"template\": name} or null)";
        case FieldKind::Component:
            return "a component reference (a path, \"#id\", {\"object\": ..., \"class\": ...} or "
                   "null)";
        case FieldKind::List:
            return "a list";
        case FieldKind::Event:
            return "a list of event bindings";
        case FieldKind::Record:
            return "a record {\"field\": value, ...}";
    }
    return "?";
}

// Returns 0..15, or -1 for any other character, which lets the caller test for a bad digit with a
// sign check. For example 'f' gives 'f' - 'a' + 10 = 15, and 'F' the same.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The library's own tree builder, but an error keeps its byte offset (a number too large for a
// double carries none in its exception) and loses the library's exception tag, of no use to a
// level designer. It also refuses a key given twice in one object, which the library would
// quietly let the last one win: in our own files a repeated key is always a mistake.
class PositionedDomParser : public nlohmann::detail::json_sax_dom_parser<Json> {
    using Base = nlohmann::detail::json_sax_dom_parser<Json>;

  public:
    // The false switches off throwing in the base. Errors are kept in the public fields below
    // instead, for parse() to read once the parser has stopped.
    explicit PositionedDomParser(Json& result) : Base(result, false) {}

    // Hides the base's handler of the same name; the parser calls its handler through the concrete
    // type, so no virtual call is needed. It is a template because the parser passes different
    // exception types for syntax and range errors. Returning false stops the parsing.
    template <typename Exception>
    bool parse_error(std::size_t position, const std::string& /*token*/, const Exception& failure) {
        failed = true;
        errorByte = position;
        std::string_view what = failure.what();
        // The library's texts start with a tag such as "[json.exception.parse_error.101] ".
        // Cutting two characters past the "]" drops the bracket and the space after it.
        if (const std::size_t tag = what.find("] "); tag != std::string_view::npos) {
            what.remove_prefix(tag + 2);
        }
        // "parse error at line 1, column 5: ..." repeats the position given beside it.
        if (what.rfind("parse error", 0) == 0) {
            if (const std::size_t colon = what.find(": "); colon != std::string_view::npos) {
                what.remove_prefix(colon + 2);
            }
        }
        // Copies the text: until here it is a view into the exception's own message, and the
        // exception need not outlive this call.
        reason = what;
        return false;
    }

    /// @name Events, passed on to the tree builder while keeping the JSON path
    bool start_object(std::size_t length) {
        // Each open object or list gets its own level, pushed before the base sees the event, so
        // the keys and values that follow are booked on the right one.
        nesting_.push_back({true, {}, {}, 0});
        return Base::start_object(length);
    }
    // A failed insert means the key was seen before in this same object. Returning false stops the
    // parser without a call to parse_error, so `failed` stays false and duplicatePointer is the
    // sole sign of this error.
    bool key(std::string& name) {
        Level& level = nesting_.back();
        if (!level.keys.insert(name).second) {
            // The path stops one level short because this level's own key still holds the previous
            // member. For {"objects":[{"name":"A","name":"B"}]} three levels are open; the outer
            // two give "/objects/0", and the repeated key makes it "/objects/0/name".
            duplicatePointer = child(pointer(nesting_.size() - 1), name);
            return false;
        }
        level.key = name;
        return Base::key(name);
    }
    bool end_object() {
        // The level is popped first so that valueDone() sees the enclosing one: a finished object
        // is itself an element of the list around it. When the first object of a list closes, the
        // list's index moves from 0 to 1.
        nesting_.pop_back();
        return Base::end_object() && valueDone();
    }
    bool start_array(std::size_t length) {
        nesting_.push_back({false, {}, {}, 0});
        return Base::start_array(length);
    }
    bool end_array() {
        nesting_.pop_back();
        return Base::end_array() && valueDone();
    }
    bool null() { return Base::null() && valueDone(); }
    bool boolean(bool value) { return Base::boolean(value) && valueDone(); }
    bool number_integer(std::int64_t value) { return Base::number_integer(value) && valueDone(); }
    bool number_unsigned(std::uint64_t value) {
        return Base::number_unsigned(value) && valueDone();
    }
    bool number_float(double value, const std::string& text) {
        return Base::number_float(value, text) && valueDone();
    }
    bool string(std::string& value) { return Base::string(value) && valueDone(); }
    bool binary(Json::binary_t& value) { return Base::binary(value) && valueDone(); }

    bool failed = false;
    // Where the parser stopped, as it reports it. This may lie past the end of the text, so
    // parse() clamps it before use.
    std::size_t errorByte = 0;
    std::string reason;
    /// Where a key was given twice; empty when none was.
    std::string duplicatePointer;

  private:
    // One object or list that is open at this point of the text. The flag decides which of the
    // other members count: keys and key for an object, index for a list.
    struct Level {
        bool object;
        std::unordered_set<std::string> keys;
        std::string key;    // the member being read, in an object
        std::size_t index;  // the element being read, in a list
    };

    // Called after each complete value; moves a list on to its next element. Members of an object
    // need no such step, since key() sets their place, and after the outermost value no level is
    // left. The constant true lets it be chained behind the base's result with &&.
    bool valueDone() {
        if (!nesting_.empty() && !nesting_.back().object) {
            ++nesting_.back().index;
        }
        return true;
    }
    // The path of the value being read at `depth` levels down.
    std::string pointer(std::size_t depth) const {
        // Joins the first `depth` open levels from the outside in, taking the current key of an
        // object and the current index of a list. Depth 0 gives the empty pointer, which stands
        // for the whole document.
        std::string result;
        for (std::size_t i = 0; i < depth; ++i) {
            const Level& level = nesting_[i];
            result = level.object ? child(result, level.key) : child(result, level.index);
        }
        return result;
    }

    std::vector<Level> nesting_;
};

// The first component of a registered class (or subclass) on the object.
Behaviour* componentOf(const SceneObject& object, const ComponentType& type) {
    // Subclasses match as well, so with several candidates the order of the object's list decides.
    // The result is a bare pointer: ownership stays with the object.
    for (const auto& behaviour : object.behaviours()) {
        if (type.matches(*behaviour)) {
            return behaviour.get();
        }
    }
    return nullptr;
}

// Objects in the tree and its height (1 for a lone object), without recursion.
std::pair<std::size_t, int> measureTree(const SceneObject& root) {
    // Each entry carries its own depth, so the order of the walk does not affect the height. A
    // root with two children, one of which has a child, gives 4 objects and height 3.
    std::size_t objects = 0;
    int height = 0;
    std::vector<std::pair<const SceneObject*, int>> walk{{&root, 1}};
    while (!walk.empty()) {
        const auto [object, depth] = walk.back();
        walk.pop_back();
        ++objects;
        height = std::max(height, depth);
        for (const auto& next : object->children()) {
            // A destroyed child is left out together with everything below it. The root itself is
            // not tested here.
            if (!next->isDestroyed()) {
                walk.emplace_back(next.get(), depth + 1);
            }
        }
    }
    return {objects, height};
}

}  // namespace

// The label opens every error message, and the kind decides which top-level key parse() wants and
// whether "keep" may be set.
FileBuilder::FileBuilder(std::string fileLabel, FileKind kind, TemplateLibrary& templates)
    : label_(std::move(fileLabel)), kind_(kind), templates_(templates) {}

// Builds "label: pointer: message", for instance "a.json: /objects/0/layer: a layer is 0..31, got
// 40". An empty pointer means that the fault concerns the file as a whole, and its part is left
// out.
Error FileBuilder::fail(std::string_view pointer, std::string_view message) const {
    if (pointer.empty()) {
        return Error{fmt::format("{}: {}", label_, message)};
    }
    return Error{fmt::format("{}: {}: {}", label_, pointer, message)};
}

// ---------------------------------------------------------------------------------------------
// Parsing

Result<void> FileBuilder::parse(std::string_view text) {
    // The tree is built straight into document_, so after a failed parse it may hold half a
    // document; both error branches below reset it. Call this once on a fresh builder: stack_ and
    // expectedObjects_ are added to, not cleared.
    PositionedDomParser dom(document_);
    Json::sax_parse(text.begin(), text.end(), &dom);
    // Must be tested on its own, since a repeated key stops the parser with `failed` still false.
    // Without this branch the tree cut off at that point would be taken for the whole file.
    if (!dom.duplicatePointer.empty()) {
        document_ = Json();
        return fail(dom.duplicatePointer,
                    "this key is given twice in one object; give each key once");
    }
    if (dom.failed) {
        document_ = Json();
        const std::size_t byte = std::min(dom.errorByte, text.size());
        const std::size_t line =
            1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + byte, '\n'));
        return fail("",
                    fmt::format("malformed JSON at line {} (byte {}): {}", line, byte, dom.reason));
    }
    if (!document_.is_object()) {
        return fail("", fmt::format("expected a JSON object at the top level, got {}",
                                    describe(document_)));
    }
    // A scene holds a list of root objects, a template exactly one root object. The rest of the
    // parsing differs just in this.
    const std::string_view listKey = kind_ == FileKind::Scene ? "objects" : "root";
    // Runs before the check for the wanted key, so a misspelling such as "object" is reported as
    // an unknown key and not as a missing "objects".
    for (auto it = document_.begin(); it != document_.end(); ++it) {
        if (it.key() != listKey) {
            return fail(child("", it.key()),
                        fmt::format("unknown key; a {} file holds only \"{}\"",
                                    kind_ == FileKind::Scene ? "scene" : "template", listKey));
        }
    }
    const Json* top = member(document_, listKey);
    const std::string topPointer = child("", listKey);
    if (kind_ == FileKind::Scene) {
        if (top == nullptr || !top->is_array()) {
            return fail(topPointer, fmt::format("expected a list of objects, got {}",
                                                top == nullptr ? "nothing" : describe(*top)));
        }
        // Pushed last to first because createObjects() takes from the back; the roots then come
        // out in file order. The test i-- > 0 compares before it decrements, so the unsigned index
        // cannot wrap inside the loop: size 3 visits 2, 1, 0 and size 0 visits nothing. An empty
        // list is a valid scene.
        for (std::size_t i = top->size(); i-- > 0;) {
            // The entry borrows its node from document_. A null parent marks a root, and roots are
            // at depth 1.
            stack_.push_back({&(*top)[i], child(topPointer, i), nullptr, 1});
        }
    } else {
        if (top == nullptr || !top->is_object()) {
            return fail(topPointer, fmt::format("expected the template's root object, got {}",
                                                top == nullptr ? "nothing" : describe(*top)));
        }
        stack_.push_back({top, topPointer, nullptr, 1});
    }

    // Counted up front only to report progress; the walk needs no recursion.
    std::vector<const Json*> walk;
    for (const PendingObject& pending : stack_) {
        walk.push_back(pending.node);
    }
    while (!walk.empty()) {
        const Json* node = walk.back();
        walk.pop_back();
        // Elements of the wrong type are skipped and not counted. createObject() reports them when
        // their turn comes, with their pointer.
        if (!node->is_object()) {
            continue;
        }
        // A template instance counts as one here, however many objects it copies in. created_ also
        // goes up by one for it, so the two stay comparable in progress().
        ++expectedObjects_;
        if (const Json* children = member(*node, "children"); children && children->is_array()) {
            for (const Json& next : *children) {
                walk.push_back(&next);
            }
        }
    }
    // Set on success alone; until then progress() reports 0.
    parsed_ = true;
    return {};
}

// ---------------------------------------------------------------------------------------------
// Objects

Result<bool> FileBuilder::createObjects(std::size_t budget) {
    // The budget counts entries of the file, so a template instance costs one step whatever its
    // size. The result is true once nothing is left to create and false when another call is
    // needed. A budget of 0 creates nothing and just answers that question.
    for (; budget > 0 && !stack_.empty(); --budget) {
        // Moved out rather than referenced: createObject() may push children onto stack_, which
        // can reallocate it and would leave a reference dangling.
        PendingObject pending = std::move(stack_.back());
        stack_.pop_back();
        if (Result<void> made = createObject(pending); !made) {
            // Drops the remaining work, so nothing more is built after an error. The caller has to
            // stop at the error, because an emptied stack would make a further call return true.
            stack_.clear();
            return Error{made.error()};
        }
    }
    return stack_.empty();
}

// Makes one object from its entry and hangs it into the tree. A parent is made before its
// children, since they are queued while it is being built, so the parent pointer in an entry
// refers to an existing object.
Result<void> FileBuilder::createObject(const PendingObject& pending) {
    if (!pending.node->is_object()) {
        return fail(pending.pointer,
                    fmt::format("expected an object, got {}", describe(*pending.node)));
    }
    // Depth counts from 1 for a root, and a depth equal to the limit is still accepted. Checking
    // each entry also bounds the tree for later code that may walk it recursively.
    if (pending.depth > kMaxObjectDepth) {
        return fail(pending.pointer,
                    fmt::format("objects nest deeper than {} levels", kMaxObjectDepth));
    }
    // The mere presence of "template" selects the instance path, whatever its value. A value of
    // the wrong type is thus reported as a bad template name and not as an unknown key of a plain
    // object.
    Result<std::shared_ptr<SceneObject>> made = member(*pending.node, "template") != nullptr
                                                    ? createInstance(pending)
                                                    : createPlain(pending);
    if (!made) {
        return Error{made.error()};
    }
    std::shared_ptr<SceneObject>& object = made.value();
    if (pending.parent != nullptr) {
        object->setParent(pending.parent, false);
    } else {
        // A root has no parent to hang from, so roots_ keeps it. The order here is the file's
        // order, and findByPath() searches in it.
        roots_.push_back(object);
    }
    ++created_;
    return {};
}

// Builds an object written out in the file. Its components are made at once, though their fields
// wait for fillFields(), while its children are merely queued, so nesting in the file costs no
// recursion here.
Result<std::shared_ptr<SceneObject>> FileBuilder::createPlain(const PendingObject& pending) {
    const Json& node = *pending.node;
    for (auto it = node.begin(); it != node.end(); ++it) {
        if (!allowed(it.key(), {"name", "id", "tag", "layer", "active", "keep", "placement",
                                "components", "children"})) {
            return fail(child(pending.pointer, it.key()),
                        "unknown key; an object takes name, id, tag, layer, active, keep, "
                        "placement, components, children, or template for a template instance");
        }
    }
    // Required here, unlike for a template instance, which can go by the name in its template. An
    // empty text passes this check.
    const Json* name = member(node, "name");
    if (name == nullptr || !name->is_string()) {
        return fail(child(pending.pointer, "name"),
                    fmt::format("expected the object's name as a text, got {}",
                                name == nullptr ? "nothing" : describe(*name)));
    }
    // Counted before the object is made, so the limit stops the build before anything beyond it is
    // created.
    if (Result<void> counted = count(pending.pointer, 1); !counted) {
        return Error{counted.error()};
    }
    std::shared_ptr<SceneObject> object = SceneObject::create(name->get<std::string>());
    if (Result<void> common = applyCommon(pending, *object); !common) {
        return Error{common.error()};
    }
    if (const Json* components = member(node, "components")) {
        const std::string pointer = child(pending.pointer, "components");
        if (!components->is_array()) {
            return fail(pointer, fmt::format("expected a list of components, got {}",
                                             describe(*components)));
        }
        // Components are added, and their fields queued, in the order of the file.
        for (std::size_t i = 0; i < components->size(); ++i) {
            if (Result<void> added = createComponent((*components)[i], child(pointer, i), *object);
                !added) {
                return Error{added.error()};
            }
        }
    }
    if (const Json* children = member(node, "children")) {
        const std::string pointer = child(pending.pointer, "children");
        if (!children->is_array()) {
            return fail(pointer,
                        fmt::format("expected a list of objects, got {}", describe(*children)));
        }
        // Reversed for the same reason as the roots. Because the stack is last in, first out, an
        // object's whole subtree is finished before its next sibling: A with children B and C,
        // followed by D, is made as A, B, C, D, with B's own children before C.
        for (std::size_t i = children->size(); i-- > 0;) {
            stack_.push_back({&(*children)[i], child(pointer, i), object.get(), pending.depth + 1});
        }
    }
    return object;
}

// Builds an object by copying a template's tree and then applying the keys that the instance
// overrides. Everything that can refuse the template itself is checked before the copy is made.
Result<std::shared_ptr<SceneObject>> FileBuilder::createInstance(const PendingObject& pending) {
    const Json& node = *pending.node;
    for (auto it = node.begin(); it != node.end(); ++it) {
        // Singled out before the general key check to give a better message: both keys are valid
        // on a plain object, so "unknown key" would mislead.
        if (it.key() == "components" || it.key() == "children") {
            return fail(child(pending.pointer, it.key()),
                        "a template instance takes no components or children; put them in the "
                        "template file");
        }
        if (!allowed(it.key(),
                     {"template", "name", "id", "tag", "layer", "active", "keep", "placement"})) {
            return fail(child(pending.pointer, it.key()),
                        "unknown key; a template instance takes template, name, id, tag, layer, "
                        "active, keep and placement");
        }
    }
    const std::string templatePointer = child(pending.pointer, "template");
    // Dereferenced without a test because createObject() comes here just when the key is present.
    // Any new caller has to keep to that.
    const Json& name = *member(node, "template");
    if (!name.is_string()) {
        return fail(templatePointer,
                    fmt::format("expected a template name as a text, got {}", describe(name)));
    }
    // The library's own error text is passed on under this file's label and pointer, so the
    // message shows which instance asked for the template.
    Result<Ref<SceneObject>> root = templates_.get(name.get_ref<const std::string&>());
    if (!root) {
        return fail(templatePointer, root.error());
    }
    const SceneObject* original = root.value().get();
    if (original == nullptr) {
        return fail(templatePointer, "the template's root was destroyed");
    }
    // Measured before copying, so neither a deep chain nor a doubling one is ever built.
    const auto [objects, height] = measureTree(*original);
    // The template's root takes the place of the instance, hence the minus 1: an instance at depth
    // 3 of a template 2 levels high reaches depth 3 - 1 + 2 = 4.
    if (pending.depth - 1 + height > kMaxObjectDepth) {
        return fail(templatePointer,
                    fmt::format("with the template's {} levels, objects nest deeper than {} "
                                "levels",
                                height, kMaxObjectDepth));
    }
    if (Result<void> counted = count(templatePointer, objects); !counted) {
        return Error{counted.error()};
    }
    // From here on the changes go to the copy, so one instance's name, tag or placement does not
    // reach the template or other instances.
    std::shared_ptr<SceneObject> object = World::copyTree(*original);
    if (const Json* rename = member(node, "name")) {
        if (!rename->is_string()) {
            return fail(child(pending.pointer, "name"),
                        fmt::format("expected a text, got {}", describe(*rename)));
        }
        object->setName(rename->get<std::string>());
    }
    // This registers an id for the instance's root at most. Ids written inside the template file
    // belong to the build of that file and cannot be used as "#id" here.
    if (Result<void> common = applyCommon(pending, *object); !common) {
        return Error{common.error()};
    }
    return object;
}

// Keeps a running total for the whole file, across plain objects and copied trees. Reaching the
// limit exactly is allowed. An instance adds its whole tree in one go, so it is refused before any
// part of it is copied.
Result<void> FileBuilder::count(const std::string& pointer, std::size_t objects) {
    total_ += objects;
    if (total_ > kMaxSceneObjects) {
        return fail(pointer, fmt::format("the file would hold more than {} objects once its "
                                         "templates are copied in",
                                         kMaxSceneObjects));
    }
    return {};
}

// Applies the keys that plain objects and template instances share. Each is optional, and an
// absent one leaves the object as it is, which for an instance means as it was copied from its
// template.
Result<void> FileBuilder::applyCommon(const PendingObject& pending, SceneObject& object) {
    const Json& node = *pending.node;
    if (const Json* tag = member(node, "tag")) {
        if (!tag->is_string()) {
            return fail(child(pending.pointer, "tag"),
                        fmt::format("expected a text, got {}", describe(*tag)));
        }
        object.setTag(tag->get<std::string>());
    }
    if (const Json* layer = member(node, "layer")) {
        const std::string pointer = child(pending.pointer, "layer");
        Result<int> number = integer(*layer, pointer);
        if (!number) {
            return Error{number.error()};
        }
        // integer() has already refused fractions and values beyond 32 bits; this narrows the
        // range to the 32 layers, so 31 passes and 32 does not.
        if (number.value() < 0 || number.value() > 31) {
            return fail(pointer, fmt::format("a layer is 0..31, got {}", number.value()));
        }
        object.setLayer(number.value());
    }
    if (const Json* active = member(node, "active")) {
        if (!active->is_boolean()) {
            return fail(child(pending.pointer, "active"),
                        fmt::format("expected a boolean, got {}", describe(*active)));
        }
        object.setActive(active->get<bool>());
    }
    if (const Json* keep = member(node, "keep")) {
        const std::string pointer = child(pending.pointer, "keep");
        if (!keep->is_boolean()) {
            return fail(pointer, fmt::format("expected a boolean, got {}", describe(*keep)));
        }
        // Just a true value is restricted. "keep": false is accepted on a child or in a template,
        // where it changes nothing.
        if (keep->get<bool>()) {
            // Both tests are needed: the root of a template has no parent either, so the parent
            // alone does not tell it from a scene's root.
            if (pending.parent != nullptr || kind_ != FileKind::Scene) {
                return fail(pointer, "only root objects of a scene can be kept across scenes");
            }
            object.keepAcrossScenes();
        }
    }
    if (const Json* placement = member(node, "placement")) {
        if (Result<void> placed =
                applyPlacement(*placement, child(pending.pointer, "placement"), object);
            !placed) {
            return placed;
        }
    }
    if (const Json* id = member(node, "id")) {
        // Of the two pointers in an id's entry one is set and the other null; that is how lookups
        // tell an object from a component.
        return registerId(*id, child(pending.pointer, "id"), &object, nullptr);
    }
    return {};
}

// Each of the three keys is optional and takes [x, y, z]. Values are set one by one as they are
// read; a failure after the first leaves that one set, which does not matter because the error
// ends the build.
Result<void> FileBuilder::applyPlacement(const Json& node, const std::string& pointer,
                                         SceneObject& object) {
    if (!node.is_object()) {
        return fail(pointer, fmt::format("expected an object with position, rotation and scale, "
                                         "got {}",
                                         describe(node)));
    }
    for (auto it = node.begin(); it != node.end(); ++it) {
        if (!allowed(it.key(), {"position", "rotation", "scale"})) {
            return fail(child(pointer, it.key()),
                        "unknown key; a placement takes position, rotation and scale");
        }
        Result<Vec3> value = vector3(it.value(), child(pointer, it.key()));
        if (!value) {
            return Error{value.error()};
        }
        Placement& placement = object.placement();
        if (it.key() == "position") {
            placement.setLocalPosition(value.value());
        } else if (it.key() == "rotation") {
            placement.setLocalEulerAngles(value.value());
        } else {
            placement.setLocalScale(value.value());
        }
    }
    return {};
}

// Makes one component and adds it to the object. Its class, enabled state and id are settled at
// once, but its fields are merely queued, because they may refer to objects that do not exist yet.
Result<void> FileBuilder::createComponent(const Json& node, const std::string& pointer,
                                          SceneObject& object) {
    if (!node.is_object()) {
        return fail(pointer, fmt::format("expected a component object, got {}", describe(node)));
    }
    for (auto it = node.begin(); it != node.end(); ++it) {
        if (!allowed(it.key(), {"class", "id", "enabled", "fields"})) {
            return fail(child(pointer, it.key()),
                        "unknown key; a component takes class, id, enabled and fields");
        }
    }
    const Json* className = member(node, "class");
    if (className == nullptr || !className->is_string()) {
        return fail(child(pointer, "class"),
                    fmt::format("expected the component's class name as a text, got {}",
                                className == nullptr ? "nothing" : describe(*className)));
    }
    const std::string& name = className->get_ref<const std::string&>();
    const ComponentType* type = componentRegistry().find(name);
    if (type == nullptr) {
        return fail(child(pointer, "class"),
                    fmt::format("unknown component class {}", excerpt(name)));
    }
    // A class can be registered and still yield nothing here, so being known by name is not enough
    // to be placed in a scene.
    std::shared_ptr<Behaviour> made = type->create();
    if (!made) {
        return fail(child(pointer, "class"),
                    fmt::format("class {} cannot be made from a scene", excerpt(name)));
    }
    if (const Json* enabled = member(node, "enabled")) {
        if (!enabled->is_boolean()) {
            return fail(child(pointer, "enabled"),
                        fmt::format("expected a boolean, got {}", describe(*enabled)));
        }
        // Set before the component joins the object, so it is added already in the state the file
        // asks for.
        made->setEnabled(enabled->get<bool>());
    }
    // Ownership moves to the object and `made` is empty afterwards. From here on use the returned
    // reference; fills_ and ids_ keep its address.
    Behaviour& added = object.addBehaviour(std::move(made));
    if (const Json* fields = member(node, "fields")) {
        if (!fields->is_object()) {
            return fail(
                child(pointer, "fields"),
                fmt::format("expected an object of field values, got {}", describe(*fields)));
        }
        // The entry borrows both the component and the JSON node. Deferring lets a field of the
        // first object name "#door" even if the object with that id comes last in the file.
        fills_.push_back({&added, type, fields, child(pointer, "fields")});
    }
    if (const Json* id = member(node, "id")) {
        return registerId(*id, child(pointer, "id"), nullptr, &added);
    }
    return {};
}

// Objects and components share one set of ids, so an object and a component cannot both be called
// "door". Exactly one of the two pointers is expected to be non-null.
Result<void> FileBuilder::registerId(const Json& value, const std::string& pointer,
                                     SceneObject* object, Behaviour* component) {
    if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
        return fail(pointer, fmt::format("expected an id as a non-empty text, got {}",
                                         value.is_string() ? "an empty text" : describe(value)));
    }
    const std::string& id = value.get_ref<const std::string&>();
    // try_emplace leaves an existing entry untouched, so on a duplicate `found` still holds the
    // first use, and the message can point to both places.
    auto [found, inserted] = ids_.try_emplace(id, IdTarget{object, component, pointer});
    if (!inserted) {
        return fail(pointer, fmt::format("duplicate id {}, first given at {}", excerpt(id),
                                         found->second.pointer));
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// Fields

Result<bool> FileBuilder::fillFields(std::size_t budget) {
    // Call this once createObjects() has returned true; before that, a reference to an object
    // still on the stack would be reported as missing. One step of the budget is one component's
    // whole set of fields. filled_ keeps the place between calls, and with nothing queued the
    // result is true at once.
    for (; budget > 0 && filled_ < fills_.size(); --budget) {
        if (Result<void> done = fillOne(fills_[filled_]); !done) {
            return Error{done.error()};
        }
        ++filled_;
    }
    return filled_ == fills_.size();
}

// Sets just the fields that the file names; the others keep what the component's creation gave
// them. Lookup goes through the registered type, so a name it does not know is an error.
Result<void> FileBuilder::fillOne(const PendingFields& pending) {
    for (auto it = pending.fields->begin(); it != pending.fields->end(); ++it) {
        const std::string pointer = child(pending.pointer, it.key());
        const FieldInfo* field = pending.type->field(it.key());
        if (field == nullptr) {
            return fail(pointer, fmt::format("class {} has no field {}", pending.type->name(),
                                             excerpt(it.key())));
        }
        Result<FieldValue> value = convertField(*field, it.value(), pointer);
        if (!value) {
            return Error{value.error()};
        }
        // Conversion proves that the value has the right kind, but the field's own setter has the
        // last word and may still refuse it.
        if (!field->set(*pending.component, value.value())) {
            return fail(pointer, fmt::format("the value does not fit field {} of class {}",
                                             excerpt(it.key()), pending.type->name()));
        }
    }
    return {};
}

// The entry point for both component fields and record fields. It handles lists here and passes
// single values on to convert(). For a list, the component type and record type of the shape
// describe its elements.
Result<FieldValue> FileBuilder::convertField(const FieldShape& shape, const Json& value,
                                             const std::string& pointer) {
    if (shape.kind != FieldKind::List) {
        return convert(shape.kind, shape.componentType, shape.record, value, pointer);
    }
    if (!value.is_array()) {
        return fail(pointer, fmt::format("expected a list, got {}", describe(value)));
    }
    FieldValue::List list;
    list.reserve(value.size());
    // An empty list is a valid value. One bad element fails the whole list, and its index ends the
    // pointer, so the third element of "/a" is reported at "/a/2".
    for (std::size_t i = 0; i < value.size(); ++i) {
        Result<FieldValue> element = convert(shape.elementKind, shape.componentType, shape.record,
                                             value[i], child(pointer, i));
        if (!element) {
            return Error{element.error()};
        }
        list.push_back(std::move(element.value()));
    }
    return FieldValue{std::move(list)};
}

// Converts an object into named entries. Keys are checked against the record type, so a misspelt
// field is an error and not a silent default.
Result<FieldValue> FileBuilder::record(const RecordType& type, const Json& value,
                                       const std::string& pointer) {
    if (!value.is_object()) {
        return fail(pointer, fmt::format("expected {}, got {}", expectation(FieldKind::Record),
                                         describe(value)));
    }
    // Only the fields the file names: the others keep the record's defaults.
    FieldRecord result;
    for (auto it = value.begin(); it != value.end(); ++it) {
        const std::string at = child(pointer, it.key());
        const RecordField* field = type.field(it.key());
        if (field == nullptr) {
            return fail(at, fmt::format("the record has no field {}", excerpt(it.key())));
        }
        // Goes back through convertField() and not straight to convert(), which is what lets a
        // record hold lists and further records.
        Result<FieldValue> converted = convertField(*field, it.value(), at);
        if (!converted) {
            return Error{converted.error()};
        }
        result.entries.push_back({it.key(), std::move(converted.value())});
    }
    return FieldValue{std::move(result)};
}

// Converts one value that is not a list, by kind. There is no coercion between kinds: 1 or "true"
// is not a boolean, and a number is not a text. componentType matters just for Component and
// recordType just for Record.
Result<FieldValue> FileBuilder::convert(FieldKind kind, std::type_index componentType,
                                        const RecordType* recordType, const Json& value,
                                        const std::string& pointer) {
    auto mismatch = [&] {
        return fail(pointer,
                    fmt::format("expected {}, got {}", expectation(kind), describe(value)));
    };
    switch (kind) {
        case FieldKind::Bool:
            if (!value.is_boolean()) {
                return mismatch();
            }
            return FieldValue{value.get<bool>()};
        case FieldKind::Int: {
            Result<int> number = integer(value, pointer);
            if (!number) {
                return Error{number.error()};
            }
            return FieldValue{number.value()};
        }
        case FieldKind::Float: {
            // The this-> is needed: the variable being declared is already in scope in its own
            // initializer and would hide the method of the same name.
            Result<float> number = this->number(value, pointer);
            if (!number) {
                return Error{number.error()};
            }
            return FieldValue{number.value()};
        }
        case FieldKind::Text:
            if (!value.is_string()) {
                return mismatch();
            }
            return FieldValue{value.get<std::string>()};
        case FieldKind::Vec2: {
            Result<Vec4> numbers = this->numbers(value, pointer, 2, expectation(kind));
            if (!numbers) {
                return Error{numbers.error()};
            }
            // numbers() hands back four components whatever the count; the two beyond the file's
            // [x, y] are zero and are dropped here.
            return FieldValue{Vec2(numbers.value().x, numbers.value().y)};
        }
        case FieldKind::Vec3: {
            Result<Vec3> vector = vector3(value, pointer);
            if (!vector) {
                return Error{vector.error()};
            }
            return FieldValue{vector.value()};
        }
        case FieldKind::Color: {
            Result<Vec4> colour = this->colour(value, pointer);
            if (!colour) {
                return Error{colour.error()};
            }
            return FieldValue{colour.value()};
        }
        case FieldKind::Object:
            return objectReference(value, pointer);
        case FieldKind::Component:
            return componentReference(componentType, value, pointer);
        case FieldKind::List:
            // Lists are converted element by element by convertField; no field is a list of lists.
            return mismatch();
        case FieldKind::Event:
            return bindings(value, pointer);
        case FieldKind::Record:
            // A shape of this kind without a record type cannot be converted, so it is reported as
            // a mismatch and not dereferenced.
            if (recordType == nullptr) {
                return mismatch();
            }
            return record(*recordType, value, pointer);
    }
    return mismatch();
}

// Accepts -2147483648 to 2147483647. A number written with a fraction is refused even when it is
// whole, since the parser stores 2.0 as floating point.
Result<int> FileBuilder::integer(const Json& value, const std::string& pointer) const {
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    // Has to come before the is_number_integer() test, which is true for unsigned values as well.
    // Read as signed, a value above the 64-bit signed range would turn negative and be reported
    // wrongly.
    if (value.is_number_unsigned()) {
        const std::uint64_t number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(kMax)) {
            return fail(pointer, fmt::format("integer {} is out of range (32 bits)", number));
        }
        return static_cast<int>(number);
    }
    if (value.is_number_integer()) {
        const std::int64_t number = value.get<std::int64_t>();
        if (number < kMin || number > kMax) {
            return fail(pointer, fmt::format("integer {} is out of range (32 bits)", number));
        }
        return static_cast<int>(number);
    }
    if (value.is_number_float()) {
        return fail(pointer, fmt::format("expected an integer, got the fractional number {}",
                                         value.get<double>()));
    }
    return fail(pointer, fmt::format("expected an integer, got {}", describe(value)));
}

// Takes integers as well, so a file may write 1 for 1.0. They need no range check, as the largest
// 64-bit value, about 1.8e19, is far below the float limit, though big ones are rounded: 16777217
// becomes 16777216.
Result<float> FileBuilder::number(const Json& value, const std::string& pointer) const {
    if (value.is_number_unsigned()) {
        return static_cast<float>(value.get<std::uint64_t>());
    }
    if (value.is_number_integer()) {
        return static_cast<float>(value.get<std::int64_t>());
    }
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // A double can hold values that a float cannot, such as 1e39, and casting one of those is
        // undefined behaviour in C++. The first test also turns away infinity and NaN.
        if (!std::isfinite(number) || std::fabs(number) > static_cast<double>(FLT_MAX)) {
            return fail(pointer, fmt::format("number {} is out of range", number));
        }
        return static_cast<float>(number);
    }
    return fail(pointer, fmt::format("expected a number, got {}", describe(value)));
}

// Reads a list of exactly `count` numbers. The result has room for four, so count must not exceed
// 4; the callers pass 2, 3 and 4. Components past the count stay 0. `expected` is the caller's
// wording for the message.
Result<Vec4> FileBuilder::numbers(const Json& value, const std::string& pointer, std::size_t count,
                                  std::string_view expected) const {
    if (!value.is_array() || value.size() != count) {
        return fail(pointer,
                    value.is_array()
                        ? fmt::format("expected {}, got a list of {} items", expected, value.size())
                        : fmt::format("expected {}, got {}", expected, describe(value)));
    }
    Vec4 result(0.0f);
    for (std::size_t i = 0; i < count; ++i) {
        Result<float> element = number(value[i], child(pointer, i));
        if (!element) {
            return Error{element.error()};
        }
        result[static_cast<int>(i)] = element.value();
    }
    return result;
}

Result<Vec3> FileBuilder::vector3(const Json& value, const std::string& pointer) const {
    Result<Vec4> result = numbers(value, pointer, 3, "[x, y, z]");
    if (!result) {
        return Error{result.error()};
    }
    return Vec3(result.value());
}

// Takes either a list of four numbers or a hex text. List values are not held to 0..1, so brighter
// colours pass through; hex pairs land in 0..1 by the division by 255.
Result<Vec4> FileBuilder::colour(const Json& value, const std::string& pointer) const {
    if (!value.is_string()) {
        return numbers(value, pointer, 4, expectation(FieldKind::Color));
    }
    const std::string& text = value.get_ref<const std::string&>();
    // Seven characters are '#' and three pairs, nine are '#' and four pairs. Any other length
    // skips the loop and is refused after it.
    const bool shaped = (text.size() == 7 || text.size() == 9) && text[0] == '#';
    // Starts at 1 so that a text without an alpha pair comes out opaque.
    Vec4 result(1.0f);
    // Each round reads the pair at i + 1 and i + 2 into component i / 2. For "#ff8000" i is 0, 2
    // and 4: ff gives 255 / 255 = 1, 80 gives 128 / 255, about 0.502, and 00 gives 0, while alpha
    // keeps its 1.
    for (std::size_t i = 0; shaped && i + 1 < text.size(); i += 2) {
        const int high = hexDigit(text[i + 1]);
        const int low = i + 2 < text.size() ? hexDigit(text[i + 2]) : -1;
        if (high < 0 || low < 0) {
            return fail(pointer,
                        fmt::format("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got {}",
                                    excerpt(text)));
        }
        result[static_cast<int>(i / 2)] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    if (!shaped) {
        return fail(pointer, fmt::format("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got {}",
                                         excerpt(text)));
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// References

SceneObject* FileBuilder::findByPath(std::string_view path) const {
    // Splits at the first slash: "Car/Wheel/Bolt" looks for a root "Car" and asks it for
    // "Wheel/Bolt". Without a slash the whole text is the root's name. A root whose own name holds
    // a slash cannot be matched this way and needs an id.
    const std::size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (const auto& root : roots_) {
        if (root->name() != first) {
            continue;
        }
        if (slash == std::string_view::npos) {
            return root.get();
        }
        // Several roots may share a name, so a miss below one of them goes on to the next instead
        // of ending the search.
        if (SceneObject* found = root->findChild(path.substr(slash + 1)).get()) {
            return found;
        }
    }
    return nullptr;
}

// Resolves a text to an object of this file, by id after a '#' and by path otherwise. On success
// the pointer is not null, which callers rely on. An object whose root name starts with '#' is out
// of reach by path.
Result<SceneObject*> FileBuilder::objectByText(std::string_view text,
                                               const std::string& pointer) const {
    if (text.empty()) {
        return fail(pointer, "an empty path names no object");
    }
    if (text.front() == '#') {
        auto found = ids_.find(std::string(text.substr(1)));
        if (found == ids_.end()) {
            return fail(pointer, fmt::format("no object has the id {}", excerpt(text.substr(1))));
        }
        // The id exists but was given to a component. Saying so is more useful than claiming that
        // the id is unknown.
        if (found->second.object == nullptr) {
            return fail(pointer, fmt::format("{} names a component, not an object", excerpt(text)));
        }
        return found->second.object;
    }
    SceneObject* found = findByPath(text);
    if (found == nullptr) {
        return fail(pointer, fmt::format("no object at the path {}", excerpt(text)));
    }
    return found;
}

// Accepts null for no object, a text for an object of this file, or {"template": name}. Resolving
// texts needs the finished tree, so this belongs to the field pass.
Result<FieldValue> FileBuilder::objectReference(const Json& value, const std::string& pointer) {
    if (value.is_null()) {
        return FieldValue{};
    }
    if (value.is_string()) {
        Result<SceneObject*> object = objectByText(value.get_ref<const std::string&>(), pointer);
        if (!object) {
            return Error{object.error()};
        }
        return FieldValue{Ref<SceneObject>(object.value())};
    }
    const Json* name = value.is_object() ? member(value, "template") : nullptr;
    // The size test refuses extra keys next to "template".
    if (name == nullptr || value.size() != 1) {
        return fail(pointer, fmt::format("expected {}, got {}", expectation(FieldKind::Object),
                                         describe(value)));
    }
    const std::string namePointer = child(pointer, "template");
    if (!name->is_string()) {
        return fail(namePointer,
                    fmt::format("expected a template name as a text, got {}", describe(*name)));
    }
    Result<Ref<SceneObject>> root = templates_.get(name->get_ref<const std::string&>());
    if (!root) {
        return fail(namePointer, root.error());
    }
    // Refers to the template's own root, not to a copy, so such a reference adds nothing to the
    // file's object count.
    return FieldValue{root.value()};
}

// Finds the object or component that the value names, picks a component on it if needed, and
// finally checks that component against the field's class. Null gives an empty reference.
Result<FieldValue> FileBuilder::componentReference(std::type_index componentType, const Json& value,
                                                   const std::string& pointer) const {
    if (value.is_null()) {
        return FieldValue{};
    }
    const ComponentType* fieldClass = componentRegistry().find(componentType);
    // The field's own class is the default choice, and a "class" key below replaces it. The lookup
    // by type may find nothing, and then a plain path is not enough to choose a component.
    const ComponentType* wanted = fieldClass;
    Behaviour* found = nullptr;
    SceneObject* object = nullptr;
    std::string objectPointer = pointer;

    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        // Ids are looked up here and not through objectByText(), which refuses the id of a
        // component. The entry sets either `found` or `object`: a component id settles the matter
        // at once, an object id still needs a choice of component.
        if (!text.empty() && text.front() == '#') {
            auto id = ids_.find(text.substr(1));
            if (id == ids_.end()) {
                return fail(pointer, fmt::format("no object or component has the id {}",
                                                 excerpt(text.substr(1))));
            }
            found = id->second.component;
            object = id->second.object;
        } else {
            Result<SceneObject*> byPath = objectByText(text, pointer);
            if (!byPath) {
                return Error{byPath.error()};
            }
            object = byPath.value();
        }
    } else if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (it.key() == "template") {
                return fail(child(pointer, "template"),
                            "a template is an object; this field takes a component");
            }
            if (!allowed(it.key(), {"object", "class"})) {
                return fail(child(pointer, it.key()),
                            "unknown key; a component reference takes object and class");
            }
        }
        const Json* target = member(value, "object");
        objectPointer = child(pointer, "object");
        if (target == nullptr || !target->is_string()) {
            return fail(objectPointer,
                        fmt::format("expected an object path or \"#id\", got {}",
                                    target == nullptr ? "nothing" : describe(*target)));
        }
        // Just an object will do here: the id of a component under "object" is refused by
        // objectByText().
        Result<SceneObject*> byText =
            objectByText(target->get_ref<const std::string&>(), objectPointer);
        if (!byText) {
            return Error{byText.error()};
        }
        object = byText.value();
        if (const Json* className = member(value, "class")) {
            const std::string classPointer = child(pointer, "class");
            if (!className->is_string()) {
                return fail(classPointer, fmt::format("expected a class name as a text, got {}",
                                                      describe(*className)));
            }
            wanted = componentRegistry().find(className->get_ref<const std::string&>());
            if (wanted == nullptr) {
                return fail(classPointer,
                            fmt::format("unknown component class {}",
                                        excerpt(className->get_ref<const std::string&>())));
            }
        }
    } else {
        return fail(pointer, fmt::format("expected {}, got {}", expectation(FieldKind::Component),
                                         describe(value)));
    }

    // Still null unless a component id was given, and in that case `object` has been set by one of
    // the branches above.
    if (found == nullptr) {
        if (wanted == nullptr) {
            return fail(pointer, "say which component: {\"object\": ..., \"class\": ...}");
        }
        found = componentOf(*object, *wanted);
        if (found == nullptr) {
            return fail(objectPointer, fmt::format("object {} has no component {}",
                                                   excerpt(object->path()), wanted->name()));
        }
    }
    // Needed even after the search: a component id, or a "class" key naming an unrelated class,
    // can lead to a component that does not fit the field. When the field's type has no registered
    // class, there is nothing to check against.
    if (fieldClass != nullptr && !fieldClass->matches(*found)) {
        return fail(pointer, fmt::format("component {} on {} is not a {}", found->typeName(),
                                         excerpt(found->object().path()), fieldClass->name()));
    }
    return FieldValue{Ref<Behaviour>(found)};
}

// Converts a list of event bindings, each a target component, the name of one of its operations
// and an optional argument. All are resolved against the live component here, so a wrong operation
// name fails the load rather than the later event.
Result<FieldValue> FileBuilder::bindings(const Json& value, const std::string& pointer) {
    if (!value.is_array()) {
        return fail(pointer, fmt::format("expected {}, got {}", expectation(FieldKind::Event),
                                         describe(value)));
    }
    FieldValue::Bindings result;
    result.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const Json& node = value[i];
        const std::string at = child(pointer, i);
        if (!node.is_object()) {
            return fail(at, fmt::format("expected a binding {{\"target\": ..., \"method\": ...}}, "
                                        "got {}",
                                        describe(node)));
        }
        for (auto it = node.begin(); it != node.end(); ++it) {
            if (!allowed(it.key(), {"target", "method", "argument"})) {
                return fail(child(at, it.key()),
                            "unknown key; a binding takes target, method and argument");
            }
        }
        const Json* target = member(node, "target");
        // Null has to be refused before the call below, which would accept it as an empty
        // reference; the std::get and the dereference after it need a real component.
        if (target == nullptr || target->is_null()) {
            return fail(child(at, "target"), "a binding needs a target component");
        }
        Result<FieldValue> targetRef =
            componentReference(typeid(Behaviour), *target, child(at, "target"));
        if (!targetRef) {
            return Error{targetRef.error()};
        }
        EventBinding binding;
        binding.target = std::get<Ref<Behaviour>>(targetRef.value().data);
        const Behaviour& component = *binding.target.get();

        const Json* method = member(node, "method");
        const std::string methodPointer = child(at, "method");
        if (method == nullptr || !method->is_string()) {
            return fail(methodPointer,
                        fmt::format("expected an operation name as a text, got {}",
                                    method == nullptr ? "nothing" : describe(*method)));
        }
        binding.method = method->get<std::string>();
        const MethodInfo* info =
            component.type() != nullptr ? component.type()->method(binding.method) : nullptr;
        if (info == nullptr) {
            return fail(methodPointer, fmt::format("class {} has no operation {}",
                                                   component.typeName(), excerpt(binding.method)));
        }
        // Optional even for an operation that takes one; without the key binding.argument keeps
        // its default value.
        if (const Json* argument = member(node, "argument")) {
            const std::string argumentPointer = child(at, "argument");
            if (!info->takesArgument) {
                return fail(argumentPointer,
                            fmt::format("operation {} takes no argument", binding.method));
            }
            // Indexed by the active alternative of argumentType, so the entries must follow the
            // order of that variant's alternatives, and there must be one for each. The first two
            // both map to Bool.
            static constexpr FieldKind kKinds[] = {FieldKind::Bool, FieldKind::Bool, FieldKind::Int,
                                                   FieldKind::Float, FieldKind::Text};
            const FieldKind kind = kKinds[info->argumentType.index()];
            // Boolean and text mismatches are caught here so that the message can name the
            // operation; number errors come from convert().
            if (kind == FieldKind::Bool && !argument->is_boolean()) {
                return fail(argumentPointer, fmt::format("operation {} takes a boolean, got {}",
                                                         binding.method, describe(*argument)));
            }
            if (kind == FieldKind::Text && !argument->is_string()) {
                return fail(argumentPointer, fmt::format("operation {} takes a text, got {}",
                                                         binding.method, describe(*argument)));
            }
            // Shared with fields, so argument numbers obey the same range rules.
            Result<FieldValue> converted =
                convert(kind, typeid(void), nullptr, *argument, argumentPointer);
            if (!converted) {
                return Error{converted.error()};
            }
            binding.argument = std::move(converted.value());
        }
        result.push_back(std::move(binding));
    }
    return FieldValue{std::move(result)};
}

// ---------------------------------------------------------------------------------------------
// All at once

float FileBuilder::progress() const {
    // Returns 0 before parsing succeeds and at most 0.99 afterwards, so a caller must take
    // completion from fillFields() and not from this number. Parsing weighs 0.1, objects 0.7 and
    // fields 0.2: with 5 of 10 objects made it gives 0.1 + 0.35 = 0.45.
    if (!parsed_) {
        return 0.0f;
    }
    const float objects =
        expectedObjects_ == 0
            ? 1.0f
            : std::min(1.0f, static_cast<float>(created_) / static_cast<float>(expectedObjects_));
    // Held at 0 while objects are pending, because fills_ still grows then and a ratio against it
    // could move backwards. Both empty cases count as done, which also avoids a division by zero.
    const float fields = !stack_.empty() ? 0.0f
                         : fills_.empty()
                             ? 1.0f
                             : static_cast<float>(filled_) / static_cast<float>(fills_.size());
    return std::min(0.99f, 0.1f + 0.7f * objects + 0.2f * fields);
}

// Runs all the steps in one call, in the order they depend on: parse, create, fill. The largest
// possible budget lets each stage finish in a single pass, so the returned flags need no look.
// After an error no roots are handed out.
Result<std::vector<std::shared_ptr<SceneObject>>> FileBuilder::buildAll(std::string_view text) {
    if (Result<void> parsed = parse(text); !parsed) {
        return Error{parsed.error()};
    }
    if (Result<bool> made = createObjects(SIZE_MAX); !made) {
        return Error{made.error()};
    }
    if (Result<bool> filled = fillFields(SIZE_MAX); !filled) {
        return Error{filled.error()};
    }
    return takeRoots();
}

}  // namespace engine::scene::detail
