/*
 * Keeps what defines a document type and cuts single fields out of its template string afresh on
 * each request.
 */
#include "fw/doc_template.h"

#include "fw/document.h"
#include "fw/view.h"

namespace fw {

DocTemplate::DocTemplate(int resourceId, std::string templateString,
                         std::function<std::unique_ptr<Document>()> makeDocument,
                         std::function<std::unique_ptr<View>()> makeView)
    : resourceId_(resourceId),
      templateString_(std::move(templateString)),
      makeDocument_(std::move(makeDocument)),
      makeView_(std::move(makeView)) {}

std::string DocTemplate::GetDocString(Field field) const {
    size_t start = 0;
    // Each pass skips one earlier field: for "A\nB\nC" and DocName (1), start becomes 2.
    for (int i = 0; i < int(field); ++i) {
        size_t nl = templateString_.find('\n', start);
        // A string with too few fields gives the same empty result as a blank field.
        if (nl == std::string::npos) return {};
        start = nl + 1;
    }
    size_t end = templateString_.find('\n', start);
    // The last field may lack a closing newline, so it runs to the end.
    return templateString_.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace fw
