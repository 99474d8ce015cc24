/*
 * Constructor and destructor live here because unique_ptr needs the complete JSON type.
 */
#include "platform/assets/Template.h"

#include <nlohmann/json.hpp>

namespace engine {

Template::Template(nlohmann::json root)
    : Asset(kKind), root_(std::make_unique<const nlohmann::json>(std::move(root))) {}

Template::~Template() = default;

}  // namespace engine
