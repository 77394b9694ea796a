import { ChevronDown, ChevronLeft, ChevronRight, RotateCcw } from 'lucide-react';
import { Fragment, useEffect, useRef, useState, type CSSProperties } from 'react';
import { useAssistant, useAssistantStore } from '../../assistant/context';
import { DEFAULT_EFFORT } from '../../assistant/preferences';
import { effortsOf } from '../../assistant/selectors';
import { Button, IconButton } from '../../ui/Button';
import { MenuHeading, MenuItem, moveMenuFocus } from '../../ui/Menu';
import { Popover, usePopover } from '../../ui/Popover';
import { effortStops, effortTexts, modelName, shortModelName } from '../../lib/modelNames';
import composerStyles from './Composer.module.css';
import styles from './ModelPicker.module.css';

/** Half a row shows that the list goes on. */
const MOST_ROWS = 8.5;

function EffortView({ onChooseModel }: { onChooseModel: () => void }) {
  const store = useAssistantStore();
  const model = useAssistant((state) => state.model);
  const effort = useAssistant((state) => state.effort);
  const offered = useAssistant((state) => effortsOf(state, model));
  // Fixed while the view is open, so that no stop disappears from under a dragged thumb.
  const [effortAtOpening] = useState(effort);
  const stops = effortStops(offered, effortAtOpening);
  const { label, hint } = effortTexts(effort);
  return (
    <div className={styles.effort}>
      <header>
        <strong>{label}</strong>
        <Button
          variant="quiet"
          size="small"
          title="换模型"
          aria-label="换模型"
          className={composerStyles.pill}
          onClick={onChooseModel}
        >
          <span>{modelName(model)}</span>
          <ChevronRight />
        </Button>
        <IconButton
          icon={RotateCcw}
          size="small"
          label="恢复默认（中）"
          disabled={effort === DEFAULT_EFFORT || !offered.includes(DEFAULT_EFFORT)}
          onClick={() => store.setEffort(DEFAULT_EFFORT)}
        />
      </header>
      <input
        type="range"
        aria-label="推理强度"
        aria-valuetext={label}
        autoFocus
        max={stops.length - 1}
        value={stops.indexOf(effort)}
        style={{ '--filled': stops.indexOf(effort) / Math.max(1, stops.length - 1) } as CSSProperties}
        onChange={(event) => store.setEffort(stops[event.target.valueAsNumber] ?? effort)}
      />
      <p>{hint}</p>
    </div>
  );
}

function ModelView({ onBack }: { onBack: () => void }) {
  const store = useAssistantStore();
  const chosen = useAssistant((state) => state.model);
  const listed = useAssistant((state) => state.models);
  const featured = useAssistant((state) => state.featuredModels);
  const list = useRef<HTMLDivElement>(null);
  // Taking the focus also scrolls the chosen model into view.
  useEffect(() => list.current?.querySelector<HTMLElement>('[aria-checked=true]')?.focus(), []);

  const models = listed.length > 0 ? listed : [chosen];
  const rows = featured > 0 ? featured + 1.5 : MOST_ROWS;
  const choose = (model: string) => {
    store.setModel(model);
    onBack();
  };
  return (
    <div role="menu" aria-label="模型" onKeyDown={moveMenuFocus}>
      <MenuItem icon={ChevronLeft} onSelect={onBack}>
        选择模型
      </MenuItem>
      <div ref={list} className={styles.models} style={{ maxHeight: `calc(${rows} * var(--row-height))` }}>
        {models.map((model, index) => (
          <Fragment key={model}>
            {index === featured && index > 0 && <MenuHeading>其它</MenuHeading>}
            <MenuItem checked={model === chosen} title={model} onSelect={() => choose(model)}>
              {modelName(model)}
            </MenuItem>
          </Fragment>
        ))}
      </div>
    </div>
  );
}

function Views() {
  const [choosingModel, setChoosingModel] = useState(false);
  return choosingModel ? (
    <ModelView onBack={() => setChoosingModel(false)} />
  ) : (
    <EffortView onChooseModel={() => setChoosingModel(true)} />
  );
}

export function ModelPicker() {
  const model = useAssistant((state) => state.model);
  const effort = useAssistant((state) => effortTexts(state.effort).label);
  const picker = usePopover();
  return (
    <>
      <Button
        variant="quiet"
        className={composerStyles.pill}
        title={`模型 ${model} · 推理强度：${effort}`}
        {...picker.trigger}
      >
        <span>
          {shortModelName(model)} {effort}
        </span>
        <ChevronDown className={styles.chevron} />
      </Button>
      <Popover label="模型和推理强度" side="above" align="end" className={styles.picker} {...picker.popover}>
        <Views />
      </Popover>
    </>
  );
}
