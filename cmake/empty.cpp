// Placeholder so an empty layer still forms a library.
namespace muvora_empty_layer {}
