# Recording fakes of the user-interface services, linked by the native tests and the fuzz targets.
add_library(trova_service_fakes OBJECT
  ${CMAKE_CURRENT_LIST_DIR}/fake_dialog_services.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fake_gps_services.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fake_model_drawing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fake_shell_services.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fake_view_services.cpp
)
target_link_libraries(trova_service_fakes PUBLIC trova_core)
