#include "account/DocumentClientStore.h"

#include "platform/services/DocumentClient.h"

Task<std::string> DocumentClientStore::SetMerge(const std::string& strPath, DocMap fields) {
    TaskSource<std::string> done;
    DocumentClient::Instance().Write(strPath, fields).Then([done](const DocWriteResult& result) {
        done.SetResult(result.ok              ? std::string()
                       : result.error.empty() ? "the host refused the write"
                                              : result.error);
    });
    return done.GetTask();
}
