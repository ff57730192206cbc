import { useLayoutEffect } from "preact/hooks";
import type { Action } from "../api/action";
import { startNoticeTimer } from "../state/noticeTimer";
import { startRefreshLoop } from "../state/refreshLoop";
import { runAction } from "../state/runAction";
import type { ConsoleSession } from "../state/session";
import { useStore } from "../state/store";
import { ConnectionScreen } from "./ConnectionScreen";
import { TitleBar } from "./TitleBar";
import { Toast } from "./Toast";

export interface AppProps {
  session: ConsoleSession;
}

/** The whole console: the connection screen until a world arrives, then the frame. */
export function App({ session }: AppProps) {
  const state = useStore(session.store);

  // The page polls only while it is shown; taking it down stops both timers.
  // A layout effect starts them right after the first render instead of
  // after the first paint, so the first world is asked for a frame sooner.
  useLayoutEffect(() => {
    const stopNotices = startNoticeTimer(session.store);
    const stopRefresh = startRefreshLoop(session);
    return () => {
      stopRefresh();
      stopNotices();
    };
  }, [session]);

  const { world } = state;
  if (world === null) {
    return <ConnectionScreen connectionError={state.connectionError} mode={session.mode} />;
  }

  const send = (action: Action, successText: string) => void runAction(session, action, successText);
  const classes = ["app", `mode-${state.windowMode}`];
  if (state.consoleExpanded) classes.push("expanded");
  if (world.paused) classes.push("paused");
  return (
    <main class={classes.join(" ")}>
      <TitleBar world={world} busy={state.busy} runAction={send} />
      <Toast
        notice={state.notice}
        connectionError={state.connectionError}
        onDismiss={() => session.store.update({ notice: "", connectionError: "" })}
      />
    </main>
  );
}
