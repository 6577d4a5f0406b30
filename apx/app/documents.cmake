# Document templates, relations, the document lists and the table-document bases.
add_library(apx_docs STATIC
  ${CMAKE_CURRENT_LIST_DIR}/doc_relations.cpp ${CMAKE_CURRENT_LIST_DIR}/doc_templates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/doc_lists.cpp ${CMAKE_CURRENT_LIST_DIR}/documents/static_doc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/documents/apx_doc.cpp ${CMAKE_CURRENT_LIST_DIR}/documents/doc_registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/documents/stand_in_doc.cpp ${CMAKE_CURRENT_LIST_DIR}/documents/table_export.cpp
  ${CMAKE_CURRENT_LIST_DIR}/documents/buffered_doc.cpp ${CMAKE_CURRENT_LIST_DIR}/documents/table_printing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/documents/record_family.cpp)
target_link_libraries(apx_docs PUBLIC apx_sysarchive apx_platform_qt Qt6::Widgets)

file(GLOB APX_DOCS_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/tests/documents/*.cpp)
apx_add_tests(QT NAME apx_docs_tests SOURCES ${APX_DOCS_TESTS} LIBS apx_docs apx_res_test_env)
