#pragma once

namespace tessarel {

class ClassRegistry;

// Registers the classes the score document archives itself (the document root,
// page views, guides, print settings) and every model class.
void registerDocumentClasses(ClassRegistry& registry);

// A registry holding them all, made once; what score files are read and written with.
const ClassRegistry& documentRegistry();

}  // namespace tessarel
