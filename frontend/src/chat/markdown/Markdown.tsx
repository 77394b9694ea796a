import type { MarkedToken, Token, Tokens } from 'marked';
import { createElement, Fragment, memo, type ReactNode } from 'react';
import { Link } from './Link';
import styles from './Markdown.module.css';
import { MarkdownImage } from './MarkdownImage';
import { addressOf } from '../../lib/markdown';

const RUN_LENGTH = 64;

/** Blocks, and lines of code, are drawn in runs: those that are finished are never laid out again. */
function inRuns<Part>(parts: Part[]): Part[][] {
  return Array.from({ length: Math.ceil(parts.length / RUN_LENGTH) }, (_, run) =>
    parts.slice(run * RUN_LENGTH, (run + 1) * RUN_LENGTH),
  );
}

function decodeEntities(text: string): string {
  return text.replace(
    /&#?\w+;/g,
    (entity) => new DOMParser().parseFromString(`<p>${entity}`, 'text/html').body.textContent,
  );
}

function drawAll(tokens: Token[] = []): ReactNode {
  return tokens.map((token, index) => <Fragment key={index}>{draw(token as MarkedToken)}</Fragment>);
}

function drawTable({ header, rows }: Tokens.Table) {
  const drawRow = (cells: Tokens.TableCell[], Cell: 'th' | 'td') =>
    cells.map((cell, index) => (
      <Cell key={index} style={{ textAlign: cell.align ?? undefined }}>
        {drawAll(cell.tokens)}
      </Cell>
    ));
  return (
    <div className={styles.table}>
      <table>
        <thead>
          <tr>{drawRow(header, 'th')}</tr>
        </thead>
        <tbody>
          {rows.map((row, index) => (
            <tr key={index}>{drawRow(row, 'td')}</tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}

function draw(token: MarkedToken): ReactNode {
  switch (token.type) {
    case 'text':
      return token.tokens ? drawAll(token.tokens) : decodeEntities(token.text);
    case 'escape':
      return token.text;
    case 'html':
      return token.block ? <p className={styles.raw}>{token.raw.trimEnd()}</p> : token.raw;
    case 'paragraph':
      return <p>{drawAll(token.tokens)}</p>;
    case 'heading':
      return createElement(`h${token.depth}`, null, drawAll(token.tokens));
    case 'blockquote':
    case 'strong':
    case 'em':
    case 'del':
      return createElement(token.type, null, drawAll(token.tokens));
    case 'br':
    case 'hr':
      return createElement(token.type);
    case 'code':
      return (
        <pre>
          {inRuns(token.text.split('\n')).map((lines, run) => (
            <div key={run}>{lines.join('\n') + '\n'}</div>
          ))}
        </pre>
      );
    case 'codespan':
      return <code>{token.text}</code>;
    case 'list':
      return token.ordered ? (
        <ol start={Number(token.start)}>{drawAll(token.items)}</ol>
      ) : (
        <ul>{drawAll(token.items)}</ul>
      );
    case 'list_item':
      return <li className={token.task ? styles.task : undefined}>{drawAll(token.tokens)}</li>;
    case 'checkbox':
      return <input type="checkbox" checked={token.checked} disabled />;
    case 'table':
      return drawTable(token);
    case 'link':
      return <Link address={addressOf(token)}>{drawAll(token.tokens)}</Link>;
    case 'image':
      return <MarkdownImage address={addressOf(token)} alt={token.text} />;
    case 'space':
    case 'def':
      return null;
  }
}

const Block = memo(function Block({ token }: { token: Token }) {
  return draw(token as MarkedToken);
});

const Run = memo(
  function Run({ blocks }: { blocks: Token[] }) {
    return (
      <div>
        {blocks.map((token, index) => (
          <Block key={index} token={token} />
        ))}
      </div>
    );
  },
  (before, after) =>
    before.blocks.length === after.blocks.length &&
    before.blocks.every((block, index) => block === after.blocks[index]),
);

/** Draws the blocks of `useMarkdown`. Relative links are read against `ThreadFolder`. */
export const Markdown = memo(function Markdown({ blocks }: { blocks: Token[] }) {
  return (
    <div className={styles.markdown}>
      {inRuns(blocks).map((run, index) => (
        <Run key={index} blocks={run} />
      ))}
    </div>
  );
});
