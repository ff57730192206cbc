import { useEffect, useLayoutEffect, useMemo } from "preact/hooks";
import { startAlertNotifications } from "../state/alertNotifications";
import { consoleCommands } from "../state/consoleCommands";
import { onlineCount, openAlerts } from "../state/derived";
import { startLogSearch } from "../state/logSearch";
import { startNoticeTimer } from "../state/noticeTimer";
import { startRefreshLoop } from "../state/refreshLoop";
import type { ConsoleSession } from "../state/session";
import { useStore } from "../state/store";
import { placeWindowOnFirstRun } from "../state/windowControl";
import { STILL_AFTER_MS_KEY, readStored } from "../state/pageStorage";
import { STILL_AFTER_MS, stillWhileAway } from "../styles/motionStill";
import { ConnectionScreen } from "./ConnectionScreen";
import { Dialogs } from "./dialogs/Dialogs";
import { CompactStrip } from "./frame/CompactStrip";
import { ConsoleBar } from "./frame/ConsoleBar";
import { Footer } from "./frame/Footer";
import { SecurityConsole } from "./frame/SecurityConsole";
import { TitleBar } from "./frame/TitleBar";
import { useMediaQuery } from "./frame/useMediaQuery";
import { WorkspaceBar } from "./frame/WorkspaceBar";
import { runLabel } from "../state/runLabel";
import { InfrastructureScene } from "./scene/InfrastructureScene";
import { Toast } from "./Toast";
import "./frame/frame.css";

export interface AppProps {
  session: ConsoleSession;
}

// Windows too small for the scene and an open console together: a browser
// window as low as the bottom dock or as narrow as the right dock (the
// desktop window grows when the console opens, so it never is). There the
// open console always takes the scene's room, as the Full height button
// makes it do elsewhere.
export const SMALL_WINDOW = "(max-height: 460px), (max-width: 480px)";

/** The whole console: the connection screen until a world arrives, then the frame. */
export function App({ session }: AppProps) {
  const state = useStore(session.store);
  const commands = useMemo(() => consoleCommands(session), [session]);
  const consoleFillsWindow = useMediaQuery(SMALL_WINDOW);

  // The page polls only while it is shown; taking it down stops every timer.
  // A layout effect starts them right after the first render instead of
  // after the first paint, so the first world is asked for a frame sooner.
  useLayoutEffect(() => {
    const stopNotices = startNoticeTimer(session.store);
    const stopSearch = startLogSearch(session);
    const stopRefresh = startRefreshLoop(session);
    void placeWindowOnFirstRun(session);
    return () => {
      stopRefresh();
      stopSearch();
      stopNotices();
    };
  }, [session]);

  useEffect(() => startAlertNotifications(session, () => document.hasFocus()), [session]);

  // Standing still in the background is the default; the field guide's
  // setting turns it off (stopping lets everything go at once).
  const { backgroundMotion } = state;
  useEffect(() => {
    if (backgroundMotion !== "still") return;
    const storedWait = Number(readStored(session.storage, STILL_AFTER_MS_KEY));
    return stillWhileAway(window, {
      waitMs: storedWait > 0 ? storedWait : STILL_AFTER_MS,
      frozen: () => session.store.get().world?.paused === true,
    });
  }, [session, backgroundMotion]);

  const { world } = state;
  if (world === null) {
    return <ConnectionScreen connectionError={state.connectionError} mode={session.mode} />;
  }

  const collapsed = state.windowMode === "collapsed";
  const alerts = openAlerts(world);
  const latestAlert = alerts.at(-1) ?? null;
  const classes = ["app", `mode-${state.windowMode}`];
  if (state.consoleExpanded) classes.push("expanded");
  if (world.paused) classes.push("paused");
  return (
    <main class={classes.join(" ")}>
      <TitleBar
        cash={world.cash}
        netPerMin={world.net_per_min}
        paused={world.paused}
        busy={state.busy}
        alwaysOnTop={state.alwaysOnTop}
        commands={commands}
      />
      {collapsed ? (
        <CompactStrip
          latestOpenAlert={latestAlert}
          onlineCount={onlineCount(world)}
          dataLoss={state.notice !== "" && state.notice === state.dataLossAlarm ? state.dataLossAlarm : ""}
          commands={commands}
        />
      ) : (
        <>
          <WorkspaceBar paused={world.paused} run={runLabel(world)} windowMode={state.windowMode} commands={commands} />
          <InfrastructureScene
            world={world}
            latestOpenAlert={latestAlert}
            selectedHost={state.selectedHost}
            commands={commands}
          />
          <ConsoleBar
            expanded={state.consoleExpanded}
            fullHeight={state.consoleFullHeight}
            offerFullHeight={!consoleFillsWindow}
            openAlertCount={alerts.length}
            latestOpenAlert={latestAlert}
            commands={commands}
          />
          {state.consoleExpanded && (
            <SecurityConsole
              world={world}
              state={state}
              fullHeight={state.consoleFullHeight || consoleFillsWindow}
              commands={commands}
            />
          )}
          <Footer
            onlineCount={onlineCount(world)}
            serverCount={world.servers.length}
            segmented={world.network.segmented}
            tick={world.tick}
            paused={world.paused}
          />
        </>
      )}
      <Toast
        notice={state.notice}
        connectionError={state.connectionError}
        windowFailure={state.windowFailure}
        dataLossAlarm={state.dataLossAlarm}
        onDismiss={commands.dismissNotification}
      />
      <Dialogs world={world} state={state} commands={commands} />
    </main>
  );
}
