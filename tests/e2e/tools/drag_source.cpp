// A drag source for the end-to-end tests: a small window titled "drag source"
// whose whole area can be dragged with the left button, offering the files
// named on the command line as text/uri-list (copy). With no files it offers
// plain text only. Tests place it with xdotool and drag from it with
// mousedown / mousemove / mouseup.
#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> uris;

void data_get(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint info, guint, gpointer) {
  if (info == 1) {
    std::vector<gchar*> list;
    for (auto& u : uris) list.push_back(const_cast<gchar*>(u.c_str()));
    list.push_back(nullptr);
    gtk_selection_data_set_uris(data, list.data());
  } else {
    gtk_selection_data_set_text(data, "dragged text", -1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  for (int i = 1; i < argc; ++i) {
    GFile* file = g_file_new_for_commandline_arg(argv[i]);
    gchar* uri = g_file_get_uri(file);
    uris.emplace_back(uri);
    g_free(uri);
    g_object_unref(file);
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "drag source");
  gtk_window_set_default_size(GTK_WINDOW(window), 200, 200);
  GtkWidget* area = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(window), area);
  GtkTargetList* targets = gtk_target_list_new(nullptr, 0);
  if (!uris.empty()) gtk_target_list_add_uri_targets(targets, 1);
  gtk_target_list_add_text_targets(targets, 2);
  gtk_drag_source_set(area, GDK_BUTTON1_MASK, nullptr, 0, GDK_ACTION_COPY);
  gtk_drag_source_set_target_list(area, targets);
  gtk_target_list_unref(targets);
  g_signal_connect(area, "drag-data-get", G_CALLBACK(data_get), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
