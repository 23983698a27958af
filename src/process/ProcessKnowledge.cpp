// Placeholder until the process knowledge is built.
namespace harrowfen {}
