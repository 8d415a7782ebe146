/* exported init */
// Lends Pendulumware what GNOME Shell gives no client: the window list, window activation, a
// signal on each focus change and one grabbed accelerator, on the Shell's own session-bus
// connection; and, as GNOME shows no tray, the program's menu in a panel indicator. It reports
// and carries out; every decision is the program's.

const { Gio, GLib, Meta, Shell, St } = imports.gi;
const KeyboardManager = imports.misc.keyboardManager;
const Main = imports.ui.main;
const PanelMenu = imports.ui.panelMenu;
const PopupMenu = imports.ui.popupMenu;

const OBJECT_PATH = '/io/github/pendulumware/Shell';
const INTERFACE_NAME = 'io.github.pendulumware.Shell';
// Raised when the interface changes, so that the program can tell an extension the Shell still
// runs from before an update (it reloads extensions only at the next login on Wayland).
const INTERFACE_VERSION = 3;

const INTERFACE_XML = `
<node>
  <interface name="${INTERFACE_NAME}">
    <property name="Version" type="u" access="read"/>
    <method name="GetWindows">
      <arg name="activeWorkspace" type="i" direction="out"/>
      <arg name="focusWindow" type="t" direction="out"/>
      <arg name="windows" type="a(tissib)" direction="out"/>
    </method>
    <method name="Activate">
      <arg name="id" type="t" direction="in"/>
      <arg name="found" type="b" direction="out"/>
    </method>
    <method name="GetKeyboardLayout">
      <arg name="layout" type="s" direction="out"/>
      <arg name="variant" type="s" direction="out"/>
      <arg name="options" type="s" direction="out"/>
    </method>
    <method name="GrabAccelerator">
      <arg name="accelerator" type="s" direction="in"/>
      <arg name="action" type="u" direction="out"/>
    </method>
    <method name="UngrabAccelerator">
      <arg name="action" type="u" direction="in"/>
      <arg name="released" type="b" direction="out"/>
    </method>
    <signal name="FocusChanged">
      <arg name="id" type="t"/>
      <arg name="pid" type="i"/>
    </signal>
    <signal name="AcceleratorActivated">
      <arg name="action" type="u"/>
    </signal>
    <signal name="Serving"/>
    <signal name="Disabling">
      <arg name="untilUnlocked" type="b"/>
    </signal>
  </interface>
</node>`;

// The running program's own name and interface on the session bus, which the menu rows call.
const PROGRAM_NAME = 'io.github.pendulumware.Pendulumware';
const PROGRAM_PATH = '/io/github/pendulumware/Pendulumware';
const PROGRAM_INTERFACE = 'io.github.pendulumware.Pendulumware';
// The bus itself, asked who owns the program's name.
const BUS_NAME = 'org.freedesktop.DBus';
const BUS_PATH = '/org/freedesktop/DBus';
const ACCESS_DENIED = 'org.freedesktop.DBus.Error.AccessDenied';
const INVALID_ARGS = 'org.freedesktop.DBus.Error.InvalidArgs';
const UNKNOWN_OBJECT = 'org.freedesktop.DBus.Error.UnknownObject';
const FAILED = 'org.freedesktop.DBus.Error.Failed';
// Owned by a tray host: where there is one, the program's own tray icon shows the menu instead.
const TRAY_WATCHER_NAME = 'org.kde.StatusNotifierWatcher';
// The indicator's place in the panel's status area.
const INDICATOR_ROLE = 'pendulumware@pendulumware.github.io';

// The program's menu, top to bottom: each row's title and the program's method it calls; null
// for a separator.
const MENU_ROWS = [
    ['Check for Updates...', 'CheckForUpdates'],
    null,
    ['Preferences...', 'ShowPreferences'],
    null,
    ['Quit Pendulumware', 'Quit'],
];

// Where a grabbed accelerator works: in windows and in the overview, not while the Shell shows
// a system dialog (a password prompt) over them.
const ACCELERATOR_MODES = Shell.ActionMode.NORMAL | Shell.ActionMode.OVERVIEW;

// An error a method answers with, by its D-Bus name.
class DBusError extends Error {
    constructor(name, message) {
        super(message);
        this.name = name;
    }
}

// The modifiers the program grabs with, in its own spelling, then one key: at least one of
// Control, Alt and Super, so that no typing key (nor Shift and one) is taken from every
// application.
function takesNoTypingKey(accelerator) {
    const parts = /^((?:<(?:Control|Alt|Super|Shift)>)+)([^<>]+)$/.exec(accelerator);
    return parts !== null && /<(?:Control|Alt|Super)>/.test(parts[1]);
}

// The program's menu in the top bar, shown while the program runs and no tray host is on the bus
// (then the program's tray icon shows it), so that the menu is never shown twice.
class ProgramIndicator {
    constructor() {
        this._button = new PanelMenu.Button(0.0, 'Pendulumware', false);
        this._button.add_child(new St.Icon({
            gicon: new Gio.ThemedIcon({ names: ['pendulumware', 'application-x-executable'] }),
            style_class: 'system-status-icon',
        }));
        for (const row of MENU_ROWS)
            this._button.menu.addMenuItem(row ? this._actionRow(...row)
                : new PopupMenu.PopupSeparatorMenuItem());
        Main.panel.addToStatusArea(INDICATOR_ROLE, this._button);
        // Each is null until the bus has first answered for the name: hidden until both are
        // known, so that the indicator does not flash up beside a tray icon.
        this._programRuns = null;
        this._trayHostRuns = null;
        this._update();
        this._watches = [
            this._watch(PROGRAM_NAME, runs => (this._programRuns = runs)),
            this._watch(TRAY_WATCHER_NAME, runs => (this._trayHostRuns = runs)),
        ];
    }

    destroy() {
        for (const watch of this._watches)
            Gio.bus_unwatch_name(watch);
        this._watches = [];
        this._button.destroy();
        this._button = null;
    }

    _actionRow(title, method) {
        const item = new PopupMenu.PopupMenuItem(title);
        item.connect('activate', () => this._callProgram(method));
        return item;
    }

    _watch(name, changed) {
        return Gio.bus_watch_name_on_connection(Gio.DBus.session, name,
            Gio.BusNameWatcherFlags.NONE,
            () => {
                changed(true);
                this._update();
            },
            () => {
                changed(false);
                this._update();
            });
    }

    _update() {
        this._button.container.visible =
            this._programRuns === true && this._trayHostRuns === false;
    }

    // Never starts the program: the row is only there while it runs.
    _callProgram(method) {
        Gio.DBus.session.call(PROGRAM_NAME, PROGRAM_PATH, PROGRAM_INTERFACE, method, null, null,
            Gio.DBusCallFlags.NO_AUTO_START, -1, null, (connection, result) => {
                try {
                    connection.call_finish(result);
                } catch (e) {
                    log(`Pendulumware: the program did not take ${method}: ${e.message}`);
                }
            });
    }
}

// Serves the program alone: a call counts only from the current owner of the program's bus name,
// asked of the bus at each call, and the signals go to that owner only. The Shell keeps its own
// window list, activation and accelerators from ordinary clients; this interface must not hand
// them to every client on the session bus.
class PendulumwareShell {
    constructor() {
        this._impl = null;
        this._indicator = null;
        this._focusHandler = 0;
        this._acceleratorHandler = 0;
        // The unique bus name of the program's name's owner, as the bus last said; null while
        // none owns it. Where the signals go; calls are checked against the bus itself.
        this._owner = null;
        this._ownerWatch = 0;
        // Grabbed action -> the unique bus name of the owner that took it.
        this._grabs = new Map();
    }

    enable() {
        this._impl = Gio.DBusExportedObject.wrapJSObject(INTERFACE_XML, this);
        this._impl.export(Gio.DBus.session, OBJECT_PATH);
        this._ownerWatch = Gio.bus_watch_name_on_connection(Gio.DBus.session, PROGRAM_NAME,
            Gio.BusNameWatcherFlags.NONE,
            (connection, name, owner) => this._ownerIs(owner),
            () => this._ownerIs(null));
        this._focusHandler = global.display.connect('notify::focus-window',
            () => this._emitFocusChanged());
        this._acceleratorHandler = global.display.connect('accelerator-activated',
            (display, action) => this._emitAcceleratorActivated(action));
        this._indicator = new ProgramIndicator();
    }

    disable() {
        // Told first, while the interface is still there: the program tells the user only when
        // the extension does not come back by itself, as it does when the screen is unlocked.
        this._emitToOwner('Disabling', new GLib.Variant('(b)', [Main.sessionMode.isLocked]));
        this._indicator.destroy();
        this._indicator = null;
        global.display.disconnect(this._focusHandler);
        global.display.disconnect(this._acceleratorHandler);
        this._focusHandler = 0;
        this._acceleratorHandler = 0;
        for (const action of [...this._grabs.keys()])
            this._release(action);
        Gio.bus_unwatch_name(this._ownerWatch);
        this._ownerWatch = 0;
        this._owner = null;
        this._impl.unexport();
        this._impl = null;
    }

    // Public: the version tells nothing of the session, and the program reads it to tell an
    // extension it speaks from one it does not.
    get Version() {
        return INTERFACE_VERSION;
    }

    // The active workspace, the window with the keyboard focus (0 for none) and the windows of the
    // Shell's own window switcher, most recently used first, on every workspace: id, process,
    // class, title, workspace (-1 on all of them), minimised.
    GetWindowsAsync(parameters, invocation) {
        this._serveProgram(invocation, () => {
            const windows = global.display.get_tab_list(Meta.TabList.NORMAL_ALL, null)
                .map(window => [
                    window.get_id(),
                    window.get_pid(),
                    window.get_wm_class() ?? '',
                    window.get_title() ?? '',
                    window.is_on_all_workspaces() ? -1 : window.get_workspace()?.index() ?? -1,
                    window.minimized,
                ]);
            const activeWorkspace = global.workspace_manager.get_active_workspace_index();
            const focusWindow = global.display.focus_window?.get_id() ?? 0;
            return new GLib.Variant('(ita(tissib))', [activeWorkspace, focusWindow, windows]);
        });
    }

    // Switches to the window's workspace, leaves the overview and focuses the window. The time is
    // taken now: the Shell's cached time of the last input event can be older than the focused
    // window's last use, and then the Shell ignores the request.
    ActivateAsync([id], invocation) {
        this._serveProgram(invocation, () => {
            const window = global.display.list_all_windows().find(w => w.get_id() === id);
            if (window)
                Main.activateWindow(window, global.display.get_current_time_roundtrip());
            return new GLib.Variant('(b)', [window !== undefined]);
        });
    }

    // The keyboard layout in use, in xkb's names: the Shell's input source (an input method's
    // own layout for one of those) and the user's xkb options.
    GetKeyboardLayoutAsync(parameters, invocation) {
        this._serveProgram(invocation, () => {
            const current = KeyboardManager.getKeyboardManager().currentLayout;
            const options = new Gio.Settings({ schema_id: 'org.gnome.desktop.input-sources' })
                .get_strv('xkb-options').join(',');
            return new GLib.Variant('(sss)', [
                current?.layout ?? KeyboardManager.DEFAULT_LAYOUT,
                current?.variant ?? KeyboardManager.DEFAULT_VARIANT,
                options,
            ]);
        });
    }

    // 0 when the Shell refuses: the accelerator does not parse or something already has it. One
    // without Ctrl, Alt or Super would take a typing key from every application: refused with an
    // error, as is any modifier the program does not use.
    GrabAcceleratorAsync([accelerator], invocation) {
        this._serveProgram(invocation, () => {
            if (!takesNoTypingKey(accelerator)) {
                throw new DBusError(INVALID_ARGS,
                    `the accelerator "${accelerator}" needs <Control>, <Alt> or <Super>`);
            }
            const action = global.display.grab_accelerator(accelerator,
                Meta.KeyBindingFlags.IGNORE_AUTOREPEAT);
            if (action !== Meta.KeyBindingAction.NONE) {
                Main.wm.allowKeybinding(Meta.external_binding_name_for_action(action),
                    ACCELERATOR_MODES);
                this._grabs.set(action, invocation.get_sender());
            }
            return new GLib.Variant('(u)', [action]);
        });
    }

    // Releases only a grab the caller took.
    UngrabAcceleratorAsync([action], invocation) {
        this._serveProgram(invocation, () => {
            const released = this._grabs.get(action) === invocation.get_sender() &&
                this._release(action);
            return new GLib.Variant('(b)', [released]);
        });
    }

    // Answers the call with what `serve` returns when the caller owns the program's name now,
    // and with AccessDenied otherwise. The bus is asked without waiting: the Shell never blocks
    // on it.
    _serveProgram(invocation, serve) {
        const caller = invocation.get_sender();
        Gio.DBus.session.call(BUS_NAME, BUS_PATH, BUS_NAME, 'GetNameOwner',
            new GLib.Variant('(s)', [PROGRAM_NAME]), new GLib.VariantType('(s)'),
            Gio.DBusCallFlags.NONE, -1, null, (connection, result) => {
                let owner = null;
                try {
                    [owner] = connection.call_finish(result).deepUnpack();
                } catch (e) {
                    // No owner, or no answer: no one is the program now.
                }
                if (!this._impl) {
                    invocation.return_dbus_error(UNKNOWN_OBJECT,
                        'the Pendulumware extension was turned off');
                } else if (!caller || owner !== caller) {
                    invocation.return_dbus_error(ACCESS_DENIED,
                        `only the owner of ${PROGRAM_NAME} may call this`);
                } else {
                    this._answer(invocation, serve);
                }
            });
    }

    _answer(invocation, serve) {
        let reply;
        try {
            reply = serve();
        } catch (e) {
            invocation.return_dbus_error(e instanceof DBusError ? e.name : FAILED, e.message);
            return;
        }
        invocation.return_value(reply);
    }

    // A new owner, or none: the grabs of whoever owned the name before go, whether it quit,
    // crashed or handed the name on, so that its next start, or the new owner, can take them.
    // The owner hears that it is served from now on, holding no grab but those it took since:
    // so it learns of this copy of the extension also when the Shell disabled and enabled it
    // again without a word of its state (as it does to extensions enabled after one it turns
    // off).
    _ownerIs(owner) {
        this._owner = owner;
        for (const [action, holder] of [...this._grabs]) {
            if (holder !== owner)
                this._release(action);
        }
        this._emitToOwner('Serving', null);
    }

    _release(action) {
        global.display.ungrab_accelerator(action);
        Main.wm.allowKeybinding(Meta.external_binding_name_for_action(action),
            Shell.ActionMode.NONE);
        return this._grabs.delete(action);
    }

    _emitToOwner(name, parameters, owner = this._owner) {
        if (!owner)
            return;
        Gio.DBus.session.emit_signal(owner, OBJECT_PATH, INTERFACE_NAME, name, parameters);
    }

    _emitFocusChanged() {
        const window = global.display.focus_window;
        this._emitToOwner('FocusChanged', new GLib.Variant('(ti)',
            [window?.get_id() ?? 0, window?.get_pid() ?? 0]));
    }

    // To the owner of the grab only.
    _emitAcceleratorActivated(action) {
        const owner = this._grabs.get(action);
        if (owner)
            this._emitToOwner('AcceleratorActivated', new GLib.Variant('(u)', [action]), owner);
    }
}

function init() {
    return new PendulumwareShell();
}
