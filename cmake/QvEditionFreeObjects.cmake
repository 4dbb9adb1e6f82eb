# Program sources whose text does not depend on the edition (they include nothing that reads
# QV_GRAY) but which call code of their subsystem's edition libraries: each compiles once, into an
# object library whose objects both editions' libraries take in (see qv_subsystem).  They are
# compiled with QV_GRAY undefined and -Werror=undef, and foundation/edition.h refuses to compile
# without it, so a source that comes to depend on the pixel layout fails to build instead of
# building one edition's code into both; take it off the list then.
set(QV_EDITION_FREE_OBJECTS
  app/app_install.cpp
  app/app_resources.cpp
  app/command_sounds.cpp
  app/document_dialogs.cpp
  app/line_lists.cpp
  app/qv_application.cpp
  app/tool_commands.cpp
  app/window_commands.cpp
  brush/letter_glyph.cpp
  color/color_mgr.cpp
  formats/psd_file_reader.cpp
  foundation/app_config.cpp
  foundation/config.cpp
  foundation/cx_image.cpp
  foundation/perspective_grid.cpp
  scripting/html_panel.cpp
  scripting/local_network.cpp
  scripting/panel_commands.cpp
  scripting/plugin.cpp
  scripting/remote_server.cpp
  tools/panel_guides.cpp
  tools/tool_data.cpp
  tools/tool_families.cpp
  tools/two_point_gesture.cpp
  tools/view_navigation.cpp
  ui/legacy/named_color_list.cpp
  ui/legacy/navi_ctrls.cpp
  ui/legacy/tool_button.cpp
  ui/legacy/tool_mode_buttons.cpp
  ui/legacy/tool_option_ctrls.cpp
  ui/legacy/tool_option_lists.cpp
  ui/legacy/tool_panels.cpp
  ui/mainwindow/dock_autohide.cpp
  ui/mainwindow/dock_frame.cpp
  ui/mainwindow/fesk_menu.cpp
  ui/mainwindow/feskora_menus.cpp
  ui/mainwindow/file_dialogs.cpp
  ui/mainwindow/layout_window.cpp
  ui/mainwindow/settings_forms.cpp
  ui/mainwindow/side_panels.cpp
  ui/mainwindow/view_panels.cpp
  ui/panels/key1_ctrl.cpp
  ui/panels/layer_cmd_ctrls.cpp
  ui/panels/layer_mask_check.cpp
  ui/panels/mode_buttons.cpp
  ui/panels/option_lists.cpp
  ui/panels/param_widgets.cpp
  ui/panels/sample_brush_list.cpp
  ui/panels/tool_box.cpp
  ui/panels/tool_option_ctrls.cpp
  ui/panels/tool_option_panel.cpp
  ui/widgets/controls/named_color_list.cpp
  ui/widgets/controls/swatch_control.cpp
  ui/widgets/controls/zoom_rotate_ctrls.cpp
  view/canvas_gestures.cpp
  view/qv2/canvas_view.cpp
  view/qv2/q_canvas_view.cpp
  view/tool_routes.cpp
  view/view_devices.cpp
)
